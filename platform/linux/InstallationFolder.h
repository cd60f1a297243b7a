#pragma once
#include <filesystem>
#include <string_view>

// The program's own installation folder. Its files are named relative to the current folder,
// so a program started from anywhere else would read another folder's settings and run another
// folder's programs, whoever put them there: it must not start at all.
namespace platform_linux {

// The folder of this process's executable.
std::filesystem::path ExecutableFolder();
// Whether the current folder is that folder itself (the same device and inode, however either
// is spelled).
bool RunsInItsInstallationFolder();
// Says on the error output that the program ends for that reason.
void ReportForeignFolder(std::string_view program);

}  // namespace platform_linux
