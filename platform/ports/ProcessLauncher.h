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
    // Whether the process has ended (by itself or terminated); an ended one is reaped, so it
    // never stays a zombie.
    virtual bool HasEnded() = 0;
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts a program hidden, without arguments, stdin from /dev/null; nothing when it
    // cannot be started.
    virtual std::unique_ptr<ChildProcess> StartHidden(const std::filesystem::path& program) = 0;
    // Runs every argument vector of the batch (argv[0] the program, no shell, stdin from
    // /dev/null), detached: never waited for, no zombie, still running after this program ends.
    // The real launcher runs them in order under its bound, which holds across programs and
    // crashes. A job's output is its last argument that does not begin with '-'. False when
    // the batch cannot be started at all; a job whose program cannot be run simply makes nothing.
    virtual bool LaunchBatch(const std::vector<std::vector<std::string>>& argvs) = 0;
    // True while a job whose output is this file is queued or running, also when whatever ran
    // it died (the job will still be run); false once its program has ended. The real launcher
    // keeps an output only when it is whole: a picture (".jpg" or ".jpeg", any case) that is a
    // whole JPEG of the size its "-s" argument asks for, anything else when its program exited
    // 0; a link at an output's name is removed before the job runs. Relative paths count from
    // the current directory.
    virtual bool IsBeingMade(const std::filesystem::path& output) const = 0;
    // True while a job that has not ended reads (the argument after a "-i") or writes this file:
    // it must not be deleted.
    virtual bool IsInUse(const std::filesystem::path& file) const = 0;
    // Ends, at once, the process with this number when it is a program of this installation (it
    // runs with this program's current folder as its own), one an earlier run left behind; true
    // when it was ended. Never reaches a process that merely got the number later.
    virtual bool EndLeftover(std::uint32_t pid) = 0;
    // The shell's "open": an existing file or folder, or an http/https address, nothing else.
    // False when the target is refused or the opener cannot be started.
    virtual bool ShellOpen(const std::string& target) = 0;
};

}  // namespace ports
