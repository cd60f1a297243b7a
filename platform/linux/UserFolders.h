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

// Opens a folder that only this user may use, creating it (mode 0700) when missing: it must be
// a folder, not a link, and ours; a mode that lets others in is taken back to 0700. A
// close-on-exec descriptor of the folder, or -1 when it cannot be had so.
int OpenPrivateFolder(const std::filesystem::path& folder);

}  // namespace platform_linux
