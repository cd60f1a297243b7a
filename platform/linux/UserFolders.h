#pragma once
#include <filesystem>

// Where this user's session keeps things, as the platform layer reads it from the
// environment: the usual variables, or one override each so that tests run side by side.
namespace platform_linux {

// VOMICAM_RUNTIME_DIR, else $XDG_RUNTIME_DIR/vomicam, else /tmp/vomicam-<uid>.
std::filesystem::path RuntimeFolder();
// VOMICAM_DATA_DIR, else $XDG_DATA_HOME/vomicam, else $HOME/.local/share/vomicam.
std::filesystem::path DataFolder();
// VOMICAM_SYSTEM_DRIVE, else the configured folder when not empty, else $HOME.
std::filesystem::path SystemDriveFolder(const std::filesystem::path& configured);

}  // namespace platform_linux
