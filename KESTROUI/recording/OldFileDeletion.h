#pragma once
#include <cstdint>
#include <filesystem>

#include "platform/ports/Clock.h"
#include "platform/ports/FileSystem.h"
#include "platform/ports/MessageBox.h"
#include "platform/ports/ProcessLauncher.h"

// The two folder walks that clear the save folder. Both visit every entry, hidden ones too,
// descend into sub-folders and never follow a link: a link is removed as an entry of its own.
namespace recording {

// Deletes every file below the folder whose age in whole hours is greater than maxAgeHours,
// except one that an unfinished job still reads or writes, then every folder that became empty,
// the folder itself included. Reports nothing.
void DeleteOldFiles(const std::filesystem::path& folder, std::int64_t maxAgeHours, ports::FileSystem& files,
                    const ports::Clock& clock, const ports::ProcessLauncher& jobs);

// Deletes the folder with everything in it. A folder that cannot be removed shows its error
// number in a box captioned "错误代码", innermost first. Safe on a worker thread: the box
// blocks that worker only.
void DeleteFolderTree(const std::filesystem::path& folder, ports::FileSystem& files, ports::MessageBox& messageBox);

}  // namespace recording
