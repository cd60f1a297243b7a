#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ports/ProcessLauncher.h"

// Records what the program asks to run and runs nothing. Whether a start or launch succeeds
// is set by the test; children it hands out report their terminations back here.
class RecordingLauncher : public ports::ProcessLauncher {
public:
    std::vector<std::filesystem::path> started;          // StartHidden, in order
    std::vector<std::vector<std::vector<std::string>>> batches;  // LaunchBatch calls, in order
    std::vector<std::vector<std::string>> launched;       // every batch's argument vectors, in order
    std::vector<std::string> opened;                      // ShellOpen targets
    std::vector<std::uint32_t> terminated;                // Id of every child Terminate reached

    bool startSucceeds = true;
    bool launchSucceeds = true;
    bool openSucceeds = true;
    // The number the next started child reports; then counts up.
    std::uint32_t nextId = 4242;
    // When false, a child's Terminate finds its process gone (it ended by itself).
    bool childAlive = true;
    // The outputs IsBeingMade answers true for.
    std::set<std::filesystem::path> beingMade;
    // The files IsInUse answers true for.
    std::set<std::filesystem::path> inUse;

    std::unique_ptr<ports::ChildProcess> StartHidden(const std::filesystem::path& program) override;
    bool LaunchBatch(const std::vector<std::vector<std::string>>& argvs) override;
    bool IsBeingMade(const std::filesystem::path& output) const override;
    bool IsInUse(const std::filesystem::path& file) const override;
    bool ShellOpen(const std::string& target) override;
    // Ends (records) the numbers in `ofThisInstallation` only.
    bool EndLeftover(std::uint32_t pid) override;
    std::set<std::uint32_t> ofThisInstallation;
    std::vector<std::uint32_t> endedLeftovers;
};
