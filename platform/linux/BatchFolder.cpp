/*
 * Identifies processes through /proc and reads the batch files of a pool's folder. A pid together
 * with its start time tells a process from a later one that reuses the pid. JobsIn reads every
 * batch without regard to locks, while TakeOrphanBatches tries each lock to find the batches whose
 * runner is gone. The descriptors it returns are still open and locked, and closing them falls to
 * the caller.
 */
#include "BatchFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace platform_linux {
namespace {

std::optional<std::string> ReadAll(int fd) {
    std::string text;
    char buffer[65536];
    for (off_t at = 0;;) {
        // Reading at an explicit offset leaves the descriptor's own position alone, so an orphan's
        // descriptor is handed over still at the start.
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got < 0) return std::nullopt;
        if (got == 0) return text;
        text.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
}

bool IsBatch(const std::filesystem::path& file) { return file.extension() == processes::kBatchExtension; }

}  // namespace

std::optional<ProcessStamp> StampOf(std::uint32_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), {});
    // After the name, which may hold anything: state, then 18 fields, then the start time.
    const auto close = text.rfind(')');
    // The state letter stands two places after the bracket; Z is a zombie and X a dead process. A
    // pid without a stat file leaves the text empty and ends here too.
    if (close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z' || text[close + 2] == 'X')
        return std::nullopt;
    std::string_view rest(text);
    rest.remove_prefix(close + 2);
    // Passes 19 blanks: the one after the state and one after each of the 18 fields.
    for (int field = 0; field < 19; ++field) {
        const auto blank = rest.find(' ');
        if (blank == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(blank + 1);
    }
    ProcessStamp stamp{pid, 0};
    const auto ticks = rest.substr(0, rest.find(' '));
    const auto parsed = std::from_chars(ticks.data(), ticks.data() + ticks.size(), stamp.startTicks);
    if (parsed.ec != std::errc() || parsed.ptr != ticks.data() + ticks.size()) return std::nullopt;
    return stamp;
}

bool IsAlive(const ProcessStamp& process) {
    const auto now = StampOf(process.pid);
    return now && *now == process;
}

std::vector<processes::BatchJob> JobsIn(const std::filesystem::path& folder) {
    std::vector<processes::BatchJob> jobs;
    std::error_code error;
    // A folder that cannot be opened gives an empty list, and an error midway ends the walk with
    // the jobs found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!IsBatch(it->path())) continue;
        // A symbolic link is not followed: the open fails and the entry is skipped.
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        const auto text = ReadAll(fd);
        ::close(fd);
        const auto batch = text ? processes::DecodeBatch(*text) : std::nullopt;
        if (batch) jobs.insert(jobs.end(), batch->begin(), batch->end());
    }
    return jobs;
}

std::vector<OrphanBatch> TakeOrphanBatches(const std::filesystem::path& folder) {
    std::vector<OrphanBatch> orphans;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto& file = it->path();
        if (!IsBatch(file)) continue;
        const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        // Does not wait: a living runner's lock makes this fail at once, and the system drops the
        // lock when the runner's last descriptor closes.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);  // its runner lives
            continue;
        }
        const auto text = ReadAll(fd);
        if (text && processes::DecodeBatch(*text)) {
            // The descriptor stays open on purpose, since closing it would release the lock.
            orphans.push_back({fd, file});
            continue;
        }
        ::unlink(file.c_str());
        ::close(fd);
    }
    return orphans;
}

}  // namespace platform_linux
