#pragma once
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/ports/ProcessLauncher.h"
#include "platform/processes/HandOvers.h"
#include "platform/processes/JobPool.h"

namespace platform_win32 {

// Processes over CreateProcessW, never a shell: every argument quoted as the C runtime splits
// it. A batch goes to one job runner of the pool (vomicam-jobs.exe), which outlives this
// program; the caller only writes the batch down.
class Win32ProcessLauncher : public ports::ProcessLauncher {
public:
    // Without a pool: StartHidden and ShellOpen only; batches are refused.
    Win32ProcessLauncher() = default;
    explicit Win32ProcessLauncher(processes::JobPool pool);
    ~Win32ProcessLauncher() override;
    Win32ProcessLauncher(const Win32ProcessLauncher&) = delete;
    Win32ProcessLauncher& operator=(const Win32ProcessLauncher&) = delete;

    std::unique_ptr<ports::ChildProcess> StartHidden(const std::filesystem::path& program) override;
    bool LaunchBatch(const std::vector<std::vector<std::string>>& argvs) override;
    bool IsBeingMade(const std::filesystem::path& output) const override;
    bool IsInUse(const std::filesystem::path& file) const override;
    // A program of this installation is one whose executable lies in the current folder.
    bool EndLeftover(std::uint32_t pid) override;
    bool ShellOpen(const std::string& target) override;

    // Hands every batch of the pool whose runner died to a runner of its own, which finishes it.
    void TakeOverUnfinished();

private:
    // Starts a runner on the batch, whose owner's lock the file holds; the call takes it over.
    void HandOverInTheBackground(void* file, const std::filesystem::path& batch);

    std::optional<processes::JobPool> m_pool;
    processes::HandOvers m_handOvers;
};

// The bound for a pool when the configuration leaves it to the machine, for this machine now.
int MachineJobBound();

}  // namespace platform_win32
