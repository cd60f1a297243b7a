#pragma once
#include <filesystem>

// Where this user's things are kept on Windows: under the local application data folder (not
// roaming: clips and job pools belong to this machine), or one override each so that tests run
// side by side.
namespace platform_win32 {

// VOMICAM_RUNTIME_DIR, else <local application data>\Vomicam\Runtime.
std::filesystem::path RuntimeFolder();
// VOMICAM_DATA_DIR, else <local application data>\Vomicam.
std::filesystem::path DataFolder();

// Makes the folder when missing (its parents as well), open to this user and the system only;
// true when it is then a real folder, not a link or a file, that can be used.
bool MakePrivateFolder(const std::filesystem::path& folder);

}  // namespace platform_win32
