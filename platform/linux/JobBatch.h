#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The batch file a program hands to the job runner: every job's output and argument vector,
// each with a state byte the runner overwrites in place as the job moves on. The runner holds
// an exclusive lock on the file for as long as it lives, so a file nobody holds locked is the
// leftover of a runner that died, and none of its jobs is being made any more.
namespace platform_linux {

enum class JobState : char { Queued = 'Q', Running = 'R', Ended = 'E' };

struct BatchJob {
    JobState state = JobState::Queued;
    std::filesystem::path output;
    std::vector<std::string> argv;
    std::size_t stateOffset = 0;  // where the state byte is in the file
};

inline constexpr std::string_view kBatchExtension = ".batch";

// The file a job writes, absolute and normal: the last argument that does not begin with '-'.
std::filesystem::path JobOutput(const std::vector<std::string>& argv);

std::string EncodeBatch(const std::vector<std::vector<std::string>>& argvs);
// Nothing when the text is not a whole batch.
std::optional<std::vector<BatchJob>> DecodeBatch(std::string_view text);

// Whether a live runner's batch in the folder still has a job for this output that has not
// ended, or one that runs now. Leftovers of dead runners are removed on the way.
bool IsOutputPending(const std::filesystem::path& folder, const std::filesystem::path& output);
bool IsOutputRunning(const std::filesystem::path& folder, const std::filesystem::path& output);

}  // namespace platform_linux
