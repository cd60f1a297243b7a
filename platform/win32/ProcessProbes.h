#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RunningInstallation.h"

// What the Windows tests ask of processes and no port does: the calling process's priority
// class, standard input and parent, the children of a process by executable name, ending one,
// appending to a file in one write that other processes' appends never split, a program
// started as a player starts it, whose exit code is read, a process's working set, and the
// shell's shortcuts in the user's Start menu. Linked by
// test programs only (platform_win32_probes), so the Windows API stays in this folder.
namespace platform_win32::probes {

// IDLE_PRIORITY_CLASS is 0x40.
std::uint32_t OwnPriorityClass();
// Whether standard input is a character device: NUL, for a process without a console.
bool InputIsCharacterDevice();
using platform_win32::OwnParent;
std::vector<std::uint32_t> ChildrenNamed(std::u16string_view executable, std::uint32_t parent);
using platform_win32::ProgramsRunningFrom;
using platform_win32::RunningProgram;
// Ends the process and waits for it to be gone, at most five seconds.
void End(std::uint32_t pid);
void AppendAtOnce(const std::filesystem::path& file, std::string_view bytes);

// The working set of a process, in bytes; 0 when it cannot be read.
std::uint64_t WorkingSetOf(std::uint32_t pid);

// A program started in the calling process's current folder, shown as the
// shell shows a program, and held by its handle; ended when this goes, if it still runs.
class StartedProgram {
public:
    // arguments: the command line after the program's quoted name, as is.
    explicit StartedProgram(const std::filesystem::path& program, const std::u16string& arguments = {});
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool Started() const { return m_process != nullptr; }
    std::uint32_t Id() const { return m_id; }
    // Its exit code once it has ended within the time-out; nothing while it still runs.
    std::optional<std::uint32_t> WaitForExit(std::chrono::milliseconds timeout);

private:
    void* m_process = nullptr;
    std::uint32_t m_id = 0;
};

// A file opened without any sharing, as a program that keeps it to itself holds it: nobody can
// write, replace or delete it while this lives.
class ExclusiveHold {
public:
    explicit ExclusiveHold(const std::filesystem::path& file);
    ~ExclusiveHold();
    ExclusiveHold(const ExclusiveHold&) = delete;
    ExclusiveHold& operator=(const ExclusiveHold&) = delete;
    bool Held() const { return m_handle != nullptr; }

private:
    void* m_handle = nullptr;
};

// The user's Start-menu programs folder.
std::filesystem::path StartMenuPrograms();
struct Shortcut {
    std::filesystem::path target;
    std::filesystem::path workingFolder;
};
// What a shell shortcut (.lnk) starts and where; nothing when it cannot be read.
std::optional<Shortcut> ReadShortcut(const std::filesystem::path& link);
// Opens a file as a double click in the shell does (a shortcut starts what it names, in its
// working folder); false when the shell refused.
bool OpenAsTheShellDoes(const std::filesystem::path& file);
// The visible top-level windows of a process, with their titles.
struct TopWindow {
    std::uint64_t window;
    std::u16string title;
};
std::vector<TopWindow> VisibleWindowsOf(std::uint32_t pid);
// A string of a program's or library's version resource ("ProductName", "FileVersion", ...) in
// its first translation; nothing without one.
std::optional<std::u16string> VersionText(const std::filesystem::path& file, const std::u16string& name);
// The manifest a program (resource 1) or library (resource 2) carries, as its text; empty without.
std::string ManifestOf(const std::filesystem::path& file);
// The user's desktop folder.
std::filesystem::path Desktop();
// The user's local application data folder, where a per-user installation goes.
std::filesystem::path LocalApplicationData();

}  // namespace platform_win32::probes
