#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The batch file a program hands to the job runner: every job's output and argument vector,
// each with a state and the process that runs it, which the runner overwrites in place as the
// job moves on. The runner holds a lock on the file for as long as it lives, so a file nobody
// holds locked is a dead runner's batch: whoever takes its lock next finishes it. Arguments and
// outputs are UTF-8.
namespace processes {

enum class JobState : char { Queued = 'Q', Running = 'R', Ended = 'E' };

// One process among all that ever ran on this machine since it started: its number and its
// start time as the system counts it, so a number the system has handed on is never taken for it.
struct ProcessStamp {
    std::uint32_t pid = 0;
    std::uint64_t startTicks = 0;
    friend bool operator==(const ProcessStamp&, const ProcessStamp&) = default;
};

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

// Over every job of a pool's batches, dead runners' too (their jobs will be finished by
// whoever takes the batch over):
// whether a job that has not ended is for this output;
bool IsOutputPending(const std::vector<BatchJob>& jobs, const std::filesystem::path& output);
// whether a live process writes this output now;
bool IsOutputRunning(const std::vector<BatchJob>& jobs, const std::filesystem::path& output,
                     const std::function<bool(const ProcessStamp&)>& isAlive);
// whether a job that has not ended reads or writes this file.
bool IsFileInUse(const std::vector<BatchJob>& jobs, const std::filesystem::path& file);

}  // namespace processes
