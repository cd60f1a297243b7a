#pragma once
#include <filesystem>

#include "platform/ports/ProcessLauncher.h"

namespace platform_linux {

// Processes over fork/exec and posix_spawn, never a shell.
//
// Detached launches can be bounded: with maxRunning > 0 each launched process first waits,
// before it becomes the program, until it holds one of maxRunning lock files in slotFolder,
// and keeps that lock through the exec until it ends (the kernel then drops it). The bound
// needs nothing of this process, so it still holds after this program has closed, and a
// crashed program never leaks a slot. Only one waiter at a time looks for a free slot; the
// others queue on a lock of their own.
class LinuxProcessLauncher : public ports::ProcessLauncher {
public:
    LinuxProcessLauncher() = default;
    LinuxProcessLauncher(std::filesystem::path slotFolder, int maxRunning);

    std::unique_ptr<ports::ChildProcess> StartHidden(const std::filesystem::path& program) override;
    bool LaunchDetached(const std::vector<std::string>& argv) override;
    bool ShellOpen(const std::string& target) override;

private:
    bool Launch(const std::vector<std::string>& argv, bool bounded);

    std::filesystem::path m_slotFolder;
    int m_maxRunning = 0;
};

// An http or https address without blanks or control characters.
bool IsWebAddress(std::string_view target);

}  // namespace platform_linux
