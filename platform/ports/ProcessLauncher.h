#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ports {

// A child we started and may end; ending it reaches exactly that process, never another
// that got the same number later.
class ChildProcess {
public:
    virtual ~ChildProcess() = default;
    virtual bool Terminate() = 0;
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts a program hidden, without arguments; nothing when it cannot be started.
    virtual std::unique_ptr<ChildProcess> StartHidden(const std::filesystem::path& program) = 0;
    // Runs argv[0] with the argument vector, detached: no shell, stdin from /dev/null, never
    // waited for, still running after this program ends. False when it cannot be started.
    virtual bool LaunchDetached(const std::vector<std::string>& argv) = 0;
    // The shell's "open": an existing file or an http/https address, nothing else.
    virtual bool ShellOpen(const std::string& target) = 0;
};

}  // namespace ports
