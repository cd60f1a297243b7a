#pragma once
#include <filesystem>
#include <string_view>

// The program's own installation folder. The recorder and ffmpeg inherit the current folder and
// read their installation from it, and a relative save folder is read against it, so a program
// started from anywhere else would hand them another folder's settings: it must not start at
// all.
namespace platform_linux {

// The folder of this process's executable.
std::filesystem::path ExecutableFolder();
// Whether the current folder is that folder itself (the same device and inode, however either
// is spelled).
bool RunsInItsInstallationFolder();
// Says on the error output that the program ends for that reason.
void ReportForeignFolder(std::string_view program);

}  // namespace platform_linux
