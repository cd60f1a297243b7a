#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The batch file a program hands to the job runner: every job's output and argument vector,
// each with a state and the process that runs it, which the runner overwrites in place as the
// job moves on. The runner holds an exclusive lock on the file for as long as it lives, so a
// file nobody holds locked is a dead runner's batch: whoever takes its lock next finishes it.
namespace platform_linux {

enum class JobState : char { Queued = 'Q', Running = 'R', Ended = 'E' };

// One process among all that ever ran on this machine since it started: its number and its
// start time in clock ticks, so a number the system has handed on is never taken for it.
struct ProcessStamp {
    std::uint32_t pid = 0;
    std::uint64_t startTicks = 0;
    friend bool operator==(const ProcessStamp&, const ProcessStamp&) = default;
};

// The stamp of a live process; nothing when it has ended (a zombie has ended too).
std::optional<ProcessStamp> StampOf(std::uint32_t pid);
bool IsAlive(const ProcessStamp& process);

struct BatchJob {
    JobState state = JobState::Queued;
    ProcessStamp process;  // while Running, and after: who ran it last
    std::filesystem::path output;
    std::vector<std::string> argv;
    std::size_t stateOffset = 0;  // where the state and the process are in the file
};

inline constexpr std::string_view kBatchExtension = ".batch";

// The file a job writes, absolute and normal: the last argument that does not begin with '-'.
std::filesystem::path JobOutput(const std::vector<std::string>& argv);
// The files a job reads, absolute and normal: the argument after each "-i".
std::vector<std::filesystem::path> JobInputs(const std::vector<std::string>& argv);

std::string EncodeBatch(const std::vector<std::vector<std::string>>& argvs);
// Nothing when the text is not a whole batch.
std::optional<std::vector<BatchJob>> DecodeBatch(std::string_view text);
// The bytes that go at a job's stateOffset when it moves to this state.
std::string EncodeState(JobState state, const ProcessStamp& process);

// Whether any batch in the folder, its runner alive or dead, still has a job for this output
// that has not ended (a dead runner's jobs will be finished by whoever takes the batch over).
bool IsOutputPending(const std::filesystem::path& folder, const std::filesystem::path& output);
// Whether a process of the pool writes this output now.
bool IsOutputRunning(const std::filesystem::path& folder, const std::filesystem::path& output);
// Whether a job that has not ended reads or writes this file.
bool IsFileInUse(const std::filesystem::path& folder, const std::filesystem::path& file);

// A dead runner's batch, locked by the caller now, on a descriptor that is close-on-exec.
struct OrphanBatch {
    int fd = -1;
    std::filesystem::path file;
};
// Takes the lock of every batch in the folder whose runner is gone. Unreadable leftovers are
// removed on the way.
std::vector<OrphanBatch> TakeOrphanBatches(const std::filesystem::path& folder);

}  // namespace platform_linux
