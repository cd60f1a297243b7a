#include "JobBatch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <charconv>

namespace platform_linux {
namespace {

// Reads one NUL-terminated field and moves past it.
std::optional<std::string_view> Field(std::string_view& text) {
    const auto end = text.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    const auto field = text.substr(0, end);
    text.remove_prefix(end + 1);
    return field;
}

std::optional<std::string> ReadAll(int fd) {
    std::string text;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got < 0) return std::nullopt;
        if (got == 0) return text;
        text.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
}

template <typename Wanted>
bool AnyLiveJob(const std::filesystem::path& folder, const std::filesystem::path& output, Wanted wanted) {
    std::error_code error;
    const auto path = std::filesystem::absolute(output, error).lexically_normal();
    if (error) return false;
    bool found = false;
    for (std::filesystem::directory_iterator it(folder, error), end; !found && !error && it != end; it.increment(error)) {
        const auto& file = it->path();
        if (file.extension() != kBatchExtension) continue;
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
            ::unlink(file.c_str());  // its runner is gone: nobody will ever mark its jobs ended
        } else if (const auto text = ReadAll(fd)) {
            if (const auto jobs = DecodeBatch(*text))
                for (const auto& job : *jobs) found = found || (wanted(job.state) && job.output == path);
        }
        ::close(fd);
    }
    return found;
}

}  // namespace

std::filesystem::path JobOutput(const std::vector<std::string>& argv) {
    for (std::size_t i = argv.size(); i-- > 1;) {
        if (argv[i].empty() || argv[i][0] == '-') continue;
        std::error_code error;
        const auto absolute = std::filesystem::absolute(argv[i], error);
        return error ? std::filesystem::path() : absolute.lexically_normal();
    }
    return {};
}

std::string EncodeBatch(const std::vector<std::vector<std::string>>& argvs) {
    std::string text;
    for (const auto& argv : argvs) {
        text += static_cast<char>(JobState::Queued);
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
        job.stateOffset = whole - text.size();
        const char state = text.front();
        if (state != 'Q' && state != 'R' && state != 'E') return std::nullopt;
        job.state = static_cast<JobState>(state);
        text.remove_prefix(1);
        const auto output = Field(text);
        const auto count = Field(text);
        if (!output || !count) return std::nullopt;
        job.output = std::string(*output);
        std::size_t arguments = 0;
        const auto parsed = std::from_chars(count->data(), count->data() + count->size(), arguments);
        if (parsed.ec != std::errc() || parsed.ptr != count->data() + count->size() || arguments > text.size())
            return std::nullopt;
        for (std::size_t i = 0; i < arguments; ++i) {
            const auto argument = Field(text);
            if (!argument) return std::nullopt;
            job.argv.emplace_back(*argument);
        }
        jobs.push_back(std::move(job));
    }
    return jobs;
}

bool IsOutputPending(const std::filesystem::path& folder, const std::filesystem::path& output) {
    return AnyLiveJob(folder, output, [](JobState state) { return state != JobState::Ended; });
}

bool IsOutputRunning(const std::filesystem::path& folder, const std::filesystem::path& output) {
    return AnyLiveJob(folder, output, [](JobState state) { return state == JobState::Running; });
}

}  // namespace platform_linux
