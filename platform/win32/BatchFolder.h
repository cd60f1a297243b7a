#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/processes/JobBatch.h"
#include "platform/processes/JobPool.h"

// A job pool's folder of batch files on Windows. A lock, unlike a descriptor on Linux, cannot
// go from one process to another, so a batch has two locks, both past the end of the file so
// that nobody's reading is ever blocked: its owner's, held by the runner for as long as it
// lives, and a hand-over lock, which a new runner takes before it signals that it has started
// and waits for the owner's lock. A batch is a dead runner's only when both are free.
namespace platform_win32 {

using processes::ProcessStamp;

// The stamp of a live process (its creation time); nothing when it has ended.
std::optional<ProcessStamp> StampOf(std::uint32_t pid);
// The same through a handle of the process.
std::optional<ProcessStamp> StampOfProcess(void* process);
bool IsAlive(const ProcessStamp& process);

enum class BatchLock : std::uint32_t { Owner = 0, HandOver = 1 };
// Takes the lock on a file opened by OpenBatch, waiting for it or not.
bool Lock(void* file, BatchLock lock, bool wait);
void Unlock(void* file, BatchLock lock);

// A batch file opened for reading, writing and removal, shared with every other opener; null
// when it cannot be opened (a link in its place is not followed).
void* OpenBatch(const std::filesystem::path& file, bool create);
bool ReadWhole(void* file, std::string& text);
// Marks the file to go when its last opener closes it, and closes ours.
void RemoveAndClose(void* file);

// Every job of every whole batch in the folder, dead runners' too.
std::vector<processes::BatchJob> JobsIn(const std::filesystem::path& folder);

// A dead runner's batch, its owner's lock held by the caller now.
struct OrphanBatch {
    void* file = nullptr;
    std::filesystem::path path;
};
// Takes the owner's lock of every batch in the folder whose runner is gone. Unreadable
// leftovers are removed on the way.
std::vector<OrphanBatch> TakeOrphanBatches(const std::filesystem::path& folder);

// Starts a runner of the pool on the batch, whose owner's lock the caller holds on `file`, and
// waits until the runner has taken the hand-over lock; then lets the owner's lock go to it and
// closes the file. When no runner can be started, the batch is removed. Whether one started.
bool HandOver(void* file, const std::filesystem::path& batch, const processes::JobPool& pool);

}  // namespace platform_win32
