#pragma once
#include <filesystem>
#include <string_view>

// The program's own installation folder: the recorder, ffmpeg and the job runner read their
// installation from the current folder, so a program started from anywhere else must not start.
namespace platform_win32 {

// The folder of this process's executable.
std::filesystem::path ExecutableFolder();
// Whether two paths name the same folder (the same volume and file index, however spelled).
bool IsSameFolder(const std::filesystem::path& one, const std::filesystem::path& other);
// Whether the current folder is the executable's folder.
bool RunsInItsInstallationFolder();
// The path of the program a process (a handle that may query it) runs; empty when unknown.
std::filesystem::path ImageOf(void* process);
// Whether a process (a handle that may query it) runs a program that lies in the current folder:
// one of this installation's, since all of them run there.
bool RunsProgramOfCurrentFolder(void* process);
// Says on the error output that the program ends for that reason.
void ReportForeignFolder(std::string_view program);

}  // namespace platform_win32
