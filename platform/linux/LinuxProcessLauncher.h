#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/ports/ProcessLauncher.h"
#include "platform/processes/HandOvers.h"
#include "platform/processes/JobPool.h"

namespace platform_linux {

using processes::JobPool;

// Processes over posix_spawn, never a shell and never a copy of this process, so a launch
// costs the same whatever this process holds. A batch goes to one job runner of the pool,
// which outlives this program; the caller only writes the batch down.
class LinuxProcessLauncher : public ports::ProcessLauncher {
public:
    // Without a pool: StartHidden and ShellOpen only; batches are refused.
    LinuxProcessLauncher() = default;
    explicit LinuxProcessLauncher(JobPool pool);
    ~LinuxProcessLauncher() override;
    LinuxProcessLauncher(const LinuxProcessLauncher&) = delete;
    LinuxProcessLauncher& operator=(const LinuxProcessLauncher&) = delete;

    std::unique_ptr<ports::ChildProcess> StartHidden(const std::filesystem::path& program) override;
    bool LaunchBatch(const std::vector<std::vector<std::string>>& argvs) override;
    bool IsBeingMade(const std::filesystem::path& output) const override;
    bool IsInUse(const std::filesystem::path& file) const override;
    bool EndLeftover(std::uint32_t pid) override;
    bool ShellOpen(const std::string& target) override;

    // Hands every batch of the pool whose runner died to a runner of its own, which finishes it.
    // Runners do the same when they start; the program does it once at its start, before it
    // deletes anything such a batch may still need.
    void TakeOverUnfinished();

private:
    bool Open(const std::string& target);
    // Starts a runner on the batch, locked on the descriptor, which this call takes over.
    bool HandOver(int fd, const std::filesystem::path& batch);

    std::optional<JobPool> m_pool;
    processes::HandOvers m_handOvers;
};

// The bound for a pool when the configuration leaves it to the machine (processes::JobBoundFor),
// for this machine now.
int MachineJobBound();

}  // namespace platform_linux
