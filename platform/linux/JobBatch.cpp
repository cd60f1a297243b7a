/*
 * Keeps batches of jobs as files that other processes can read, and answers questions about them.
 * EncodeBatch writes each job as NUL-terminated fields: state with process stamp, output, argument
 * count, arguments; DecodeBatch reads them back or refuses the whole text. The IsOutput and IsFile
 * queries scan a folder through AnyJob without taking locks, while TakeOrphanBatches uses flock to
 * find batches whose runner is gone. Paths are compared only after Normal, and processes by pid
 * together with start time.
 */
#include "JobBatch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace platform_linux {
namespace {

// "pid startTicks", fixed width, so a state change rewrites it in place.
constexpr std::size_t kStampWidth = 31;

// Reads one NUL-terminated field and moves past it.
std::optional<std::string_view> Field(std::string_view& text) {
    // A field without its NUL is refused, so a text cut off in the middle does not pass as whole.
    const auto end = text.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    const auto field = text.substr(0, end);
    text.remove_prefix(end + 1);
    return field;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
    // All of the text must be the number. Leading zeros are fine, "0000000042" gives 42, but an
    // empty or overflowing text fails.
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    return parsed.ec == std::errc() && parsed.ptr == text.data() + text.size();
}

std::optional<ProcessStamp> DecodeStamp(std::string_view text) {
    const auto blank = text.find(' ');
    ProcessStamp stamp;
    // The width is 10 digits, a blank and 20 digits: 31.
    if (text.size() != kStampWidth || blank == std::string_view::npos || !ParseNumber(text.substr(0, blank), stamp.pid) ||
        !ParseNumber(text.substr(blank + 1), stamp.startTicks))
        return std::nullopt;
    return stamp;
}

std::optional<std::string> ReadAll(int fd) {
    std::string text;
    char buffer[65536];
    for (off_t at = 0;;) {
        // pread takes its own offset and leaves the descriptor's position alone.
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got < 0) return std::nullopt;
        if (got == 0) return text;
        text.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
}

// Works on the text of the path and does not resolve links, so a file reached through a link
// compares as different. A relative path is read against the current folder.
std::filesystem::path Normal(const std::filesystem::path& path) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    return error ? std::filesystem::path() : absolute.lexically_normal();
}

// Every job of every whole batch in the folder, dead runners' too, until `stop` says so.
template <typename Stop>
bool AnyJob(const std::filesystem::path& folder, Stop stop) {
    std::error_code error;
    // A folder that cannot be opened sets error and counts as holding no jobs.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto& file = it->path();
        if (file.extension() != kBatchExtension) continue;
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        const auto text = ReadAll(fd);
        ::close(fd);
        if (!text) continue;
        // A file that does not decode is passed over, as is one that cannot be opened or read.
        if (const auto jobs = DecodeBatch(*text))
            for (const auto& job : *jobs)
                if (stop(job)) return true;
    }
    return false;
}

}  // namespace

std::optional<ProcessStamp> StampOf(std::uint32_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), {});
    // After the name, which may hold anything: state, then 18 fields, then the start time.
    const auto close = text.rfind(')');
    // A zombie or dead process counts as gone. So does a missing one: its stat file does not open
    // and the text is empty.
    if (close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z' || text[close + 2] == 'X')
        return std::nullopt;
    std::string_view rest(text);
    rest.remove_prefix(close + 2);
    // The state is field 3 and the start time field 22, so 19 blanks have to be passed.
    for (int field = 0; field < 19; ++field) {
        const auto blank = rest.find(' ');
        if (blank == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(blank + 1);
    }
    ProcessStamp stamp{pid, 0};
    if (!ParseNumber(rest.substr(0, rest.find(' ')), stamp.startTicks)) return std::nullopt;
    return stamp;
}

// A pid can be reused, but the new process has another start time, so its stamp differs.
bool IsAlive(const ProcessStamp& process) {
    const auto now = StampOf(process.pid);
    return now && *now == process;
}

std::filesystem::path JobOutput(const std::vector<std::string>& argv) {
    // Goes from the last argument back to index 1, never the program's name at 0. The first one
    // found that is neither empty nor an option is the output.
    for (std::size_t i = argv.size(); i-- > 1;)
        if (!argv[i].empty() && argv[i][0] != '-') return Normal(argv[i]);
    return {};
}

std::vector<std::filesystem::path> JobInputs(const std::vector<std::string>& argv) {
    std::vector<std::filesystem::path> inputs;
    // The bound leaves room for the value, so an "-i" in last place is ignored.
    for (std::size_t i = 1; i + 1 < argv.size(); ++i)
        if (argv[i] == "-i") inputs.push_back(Normal(argv[i + 1]));
    return inputs;
}

std::string EncodeState(JobState state, const ProcessStamp& process) {
    char stamp[kStampWidth + 1];
    // Zero padding keeps the length at 31 for any value: pid 42 with start 7 gives "0000000042
    // 00000000000000000007".
    std::snprintf(stamp, sizeof stamp, "%010u %020llu", process.pid, static_cast<unsigned long long>(process.startTicks));
    return static_cast<char>(state) + std::string(stamp, kStampWidth);
}

std::string EncodeBatch(const std::vector<std::vector<std::string>>& argvs) {
    std::string text;
    for (const auto& argv : argvs) {
        text += EncodeState(JobState::Queued, {});
        text += '\0';
        // Stored already normalised, so a reader with another current folder still compares the
        // same path.
        text += JobOutput(argv).string();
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

std::optional<std::vector<BatchJob>> DecodeBatch(std::string_view text) {
    std::vector<BatchJob> jobs;
    const std::size_t whole = text.size();
    while (!text.empty()) {
        BatchJob job;
        // Where the job's state letter lies in the file; a new EncodeState text of the same length
        // can be written over it there.
        job.stateOffset = whole - text.size();
        const char state = text.front();
        // Checked before the cast, so job.state holds only these three letters.
        if (state != 'Q' && state != 'R' && state != 'E') return std::nullopt;
        job.state = static_cast<JobState>(state);
        text.remove_prefix(1);
        const auto stamp = Field(text);
        const auto output = Field(text);
        const auto count = Field(text);
        if (!stamp || !output || !count) return std::nullopt;
        const auto process = DecodeStamp(*stamp);
        std::size_t arguments = 0;
        // Each argument takes at least its NUL, so a count above the bytes left cannot be true.
        if (!process || !ParseNumber(*count, arguments) || arguments > text.size()) return std::nullopt;
        job.process = *process;
        job.output = std::string(*output);
        for (std::size_t i = 0; i < arguments; ++i) {
            const auto argument = Field(text);
            if (!argument) return std::nullopt;
            job.argv.emplace_back(*argument);
        }
        jobs.push_back(std::move(job));
    }
    return jobs;
}

// Queued and running jobs both count, and no look is taken at whether the runner still lives.
bool IsOutputPending(const std::filesystem::path& folder, const std::filesystem::path& output) {
    const auto path = Normal(output);
    return AnyJob(folder, [&](const BatchJob& job) { return job.state != JobState::Ended && job.output == path; });
}

bool IsOutputRunning(const std::filesystem::path& folder, const std::filesystem::path& output) {
    const auto path = Normal(output);
    return AnyJob(folder, [&](const BatchJob& job) {
        // IsAlive comes last, so /proc is read only for a job that already matches.
        return job.state == JobState::Running && job.output == path && IsAlive(job.process);
    });
}

bool IsFileInUse(const std::filesystem::path& folder, const std::filesystem::path& file) {
    const auto path = Normal(file);
    return AnyJob(folder, [&](const BatchJob& job) {
        // An ended job holds neither its output nor its inputs.
        if (job.state == JobState::Ended) return false;
        if (job.output == path) return true;
        for (const auto& input : JobInputs(job.argv))
            if (input == path) return true;
        return false;
    });
}

std::vector<OrphanBatch> TakeOrphanBatches(const std::filesystem::path& folder) {
    std::vector<OrphanBatch> orphans;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto& file = it->path();
        if (file.extension() != kBatchExtension) continue;
        const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);  // its runner lives
            continue;
        }
        const auto text = ReadAll(fd);
        // An empty file decodes to no jobs and still counts as whole. One that cannot be read or
        // decoded is deleted below while its lock is still held.
        if (text && DecodeBatch(*text)) {
            // The descriptor goes along open, because closing it would give up the lock.
            orphans.push_back({fd, file});
            continue;
        }
        ::unlink(file.c_str());
        ::close(fd);
    }
    return orphans;
}

}  // namespace platform_linux
