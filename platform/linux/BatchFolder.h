#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/processes/JobBatch.h"

// A job pool's folder of batch files on Linux: a runner holds its batch locked with flock for
// as long as it lives.
namespace platform_linux {

using processes::ProcessStamp;

// The stamp of a live process (its start time in clock ticks); nothing when it has ended (a
// zombie has ended too).
std::optional<ProcessStamp> StampOf(std::uint32_t pid);
bool IsAlive(const ProcessStamp& process);

// Every job of every whole batch in the folder, dead runners' too.
std::vector<processes::BatchJob> JobsIn(const std::filesystem::path& folder);

// A dead runner's batch, locked by the caller now, on a descriptor that is close-on-exec.
struct OrphanBatch {
    int fd = -1;
    std::filesystem::path file;
};
// Takes the lock of every batch in the folder whose runner is gone. Unreadable leftovers are
// removed on the way.
std::vector<OrphanBatch> TakeOrphanBatches(const std::filesystem::path& folder);

}  // namespace platform_linux
