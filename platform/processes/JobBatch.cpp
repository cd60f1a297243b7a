/*
 * Turns a batch of argument vectors into one text of NUL-terminated fields and back, and answers
 * questions about the decoded jobs. A job is written as a state letter with its process stamp,
 * then the output path, the argument count and the arguments. EncodeBatch marks every job queued,
 * and DecodeBatch notes where each state letter stands. The queries compare normalized absolute
 * paths, so two spellings of one path can match.
 */
#include "JobBatch.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/profile/Utf8Path.h"

namespace processes {
namespace {

// "pid startTicks", fixed width, so a state change rewrites it in place.
constexpr std::size_t kStampWidth = 31;

// Reads one NUL-terminated field and moves past it.
std::optional<std::string_view> Field(std::string_view& text) {
    const auto end = text.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    const auto field = text.substr(0, end);
    text.remove_prefix(end + 1);
    return field;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12x" stops short of the end and is refused, as is a
    // value too large for the type.
    return parsed.ec == std::errc() && parsed.ptr == text.data() + text.size();
}

std::optional<ProcessStamp> DecodeStamp(std::string_view text) {
    const auto blank = text.find(' ');
    ProcessStamp stamp;
    if (text.size() != kStampWidth || blank == std::string_view::npos ||
        !ParseNumber(text.substr(0, blank), stamp.pid) || !ParseNumber(text.substr(blank + 1), stamp.startTicks))
        return std::nullopt;
    return stamp;
}

// Failure gives an empty path, not an exception. Normalizing is purely textual: "/a/../b" becomes
// "/b", and links are not resolved.
std::filesystem::path Normal(const std::filesystem::path& path) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    return error ? std::filesystem::path() : absolute.lexically_normal();
}

}  // namespace

std::filesystem::path JobOutput(const std::vector<std::string>& argv) {
    // Scans from the back and stops before argv[0], the program: {"p", "-i", "a.mp4", "b.jpg"}
    // gives b.jpg.
    for (std::size_t i = argv.size(); i-- > 1;)
        if (!argv[i].empty() && argv[i][0] != '-') return Normal(text::PathOfUtf8(argv[i]));
    return {};
}

std::vector<std::filesystem::path> JobInputs(const std::vector<std::string>& argv) {
    std::vector<std::filesystem::path> inputs;
    // The bound keeps i + 1 valid, so a trailing "-i" without a value is ignored.
    for (std::size_t i = 1; i + 1 < argv.size(); ++i)
        if (argv[i] == "-i") inputs.push_back(Normal(text::PathOfUtf8(argv[i + 1])));
    return inputs;
}

std::string EncodeState(JobState state, const ProcessStamp& process) {
    char stamp[kStampWidth + 1];
    // Ten digits, a blank and twenty digits make 31 characters, enough for the largest 32-bit and
    // 64-bit values; pid 42 with start 7 gives "0000000042 00000000000000000007".
    std::snprintf(stamp, sizeof stamp, "%010u %020llu", process.pid,
                  static_cast<unsigned long long>(process.startTicks));
    return static_cast<char>(state) + std::string(stamp, kStampWidth);
}

std::string EncodeBatch(const std::vector<std::vector<std::string>>& argvs) {
    std::string text;
    for (const auto& argv : argvs) {
        text += EncodeState(JobState::Queued, {});
        text += '\0';
        text += text::Utf8Of(JobOutput(argv));
        text += '\0';
        text += std::to_string(argv.size());
        text += '\0';
        for (const auto& argument : argv) {
            text += argument;
            text += '\0';
        }
    }
    return text;
}

// One malformed job rejects the whole batch, while an empty text is a valid batch without jobs.
std::optional<std::vector<BatchJob>> DecodeBatch(std::string_view text) {
    std::vector<BatchJob> jobs;
    const std::size_t whole = text.size();
    while (!text.empty()) {
        BatchJob job;
        // The bytes consumed so far, which is the index of this job's state letter in the whole
        // text.
        job.stateOffset = whole - text.size();
        const char state = text.front();
        if (state != 'Q' && state != 'R' && state != 'E') return std::nullopt;
        job.state = static_cast<JobState>(state);
        text.remove_prefix(1);
        const auto stamp = Field(text);
        const auto output = Field(text);
        const auto count = Field(text);
        if (!stamp || !output || !count) return std::nullopt;
        const auto process = DecodeStamp(*stamp);
        std::size_t arguments = 0;
        // Every argument takes at least its NUL, so a count above the bytes left can never be met
        // and is refused before the loop.
        if (!process || !ParseNumber(*count, arguments) || arguments > text.size()) return std::nullopt;
        job.process = *process;
        job.output = text::PathOfUtf8(*output);
        for (std::size_t i = 0; i < arguments; ++i) {
            const auto argument = Field(text);
            if (!argument) return std::nullopt;
            job.argv.emplace_back(*argument);
        }
        jobs.push_back(std::move(job));
    }
    return jobs;
}

bool IsOutputPending(const std::vector<BatchJob>& jobs, const std::filesystem::path& output) {
    const auto path = Normal(output);
    return std::any_of(jobs.begin(), jobs.end(),
                       [&](const BatchJob& job) { return job.state != JobState::Ended && job.output == path; });
}

bool IsOutputRunning(const std::vector<BatchJob>& jobs, const std::filesystem::path& output,
                     const std::function<bool(const ProcessStamp&)>& isAlive) {
    const auto path = Normal(output);
    return std::any_of(jobs.begin(), jobs.end(), [&](const BatchJob& job) {
        // isAlive comes last, so it is asked only about a running job with this output; a Running
        // mark whose process is gone does not count.
        return job.state == JobState::Running && job.output == path && isAlive(job.process);
    });
}

bool IsFileInUse(const std::vector<BatchJob>& jobs, const std::filesystem::path& file) {
    const auto path = Normal(file);
    return std::any_of(jobs.begin(), jobs.end(), [&](const BatchJob& job) {
        if (job.state == JobState::Ended) return false;
        if (job.output == path) return true;
        // Inputs have no field of their own in the batch, so they are derived again from the job's
        // arguments.
        const auto inputs = JobInputs(job.argv);
        return std::find(inputs.begin(), inputs.end(), path) != inputs.end();
    });
}

}  // namespace processes
