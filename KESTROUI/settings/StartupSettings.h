#pragma once
#include <filesystem>
#include <optional>

#include "SettingsFiles.h"
#include "platform/ports/FileSystem.h"
#include "platform/ports/MessageBox.h"
#include "platform/ports/SystemInfo.h"

// The two start-up steps that prepare the recorder profile.
namespace settings {

// Writes "DisableAero" ("0" for a 32-bit process on a 64-bit system, else "1"), then the
// primary screen's height and width, in that order, every start.
void PrepareDisplayKeys(const SettingsFiles& settings, int screenWidth, int screenHeight,
                        const ports::SystemInfo& system);

// Creates "<system drive>/kestroTemp" when nothing of that name exists (a failure is ignored)
// and points "SavePath" at "kestro.mp4" in it; returns that folder. A path the 100-unit
// readers could not read whole is refused with a message box, the previous value stays, and
// nothing is returned: no later start-up step may work on a folder this one did not prepare.
std::optional<std::filesystem::path> PrepareSaveFolder(const SettingsFiles& settings, const ports::SystemInfo& system,
                                                       ports::FileSystem& files, ports::MessageBox& messageBox);

}  // namespace settings
