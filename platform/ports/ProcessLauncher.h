#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ports {

// A child we started and may end; ending it reaches exactly that process, never another
// that got the same number later. Owner's thread only.
class ChildProcess {
public:
    virtual ~ChildProcess() = default;
    // The process number, as the system shows it.
    virtual std::uint32_t Id() const = 0;
    // Ends the process at once and reaps it. False when it had already ended (or been
    // terminated before): nothing else is touched then.
    virtual bool Terminate() = 0;
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts a program hidden, without arguments, stdin from /dev/null; nothing when it
    // cannot be started.
    virtual std::unique_ptr<ChildProcess> StartHidden(const std::filesystem::path& program) = 0;
    // Runs argv[0] with the argument vector, detached: no shell, stdin from /dev/null, never
    // waited for, no zombie, still running after this program ends. The real launcher may hold
    // the program back until fewer than its configured number of launches run (the bound
    // outlives this program). False when argv[0] cannot be run at all.
    virtual bool LaunchDetached(const std::vector<std::string>& argv) = 0;
    // The shell's "open": an existing file or folder, or an http/https address, nothing else.
    // False when the target is refused or the opener cannot be started.
    virtual bool ShellOpen(const std::string& target) = 0;
};

}  // namespace ports
