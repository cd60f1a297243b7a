#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// What of an installation runs now, and asking it to end, for the installer and the uninstaller
// (they replace or remove programs that Windows keeps while they run) and for tests.
namespace platform_win32 {

struct RunningProgram {
    std::uint32_t id;
    std::u16string name;  // the executable's name
};
// The running processes whose executable lies in that folder or below.
std::vector<RunningProgram> ProgramsRunningFrom(const std::filesystem::path& folder);

// The process that started this one (it may have ended since).
std::uint32_t OwnParent();

// Sends the system close to every top-level window of that title whose process runs from the
// folder, waiting at most the time-out for each answer; how many there were.
int CloseWindowsOf(const std::filesystem::path& folder, const std::u16string& title, std::chrono::milliseconds timeout);

}  // namespace platform_win32
