/*
 * Lists, tests, creates and removes files and folders directly through system calls and
 * std::filesystem, keeping no state between calls. A symbolic link counts as an entry of its own,
 * so listing or removing one leaves its target alone. Failures come back as return values.
 */
#include "LinuxFileSystem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ports/NamePattern.h"

namespace platform_linux {
namespace {

std::chrono::system_clock::time_point CreationTime(const std::filesystem::path& path) {
    struct statx sx {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &sx) != 0) return {};
    // Not every file system records a birth time; the mask tells whether one was filled in, and
    // the modification time stands in otherwise.
    const auto& t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
    return std::chrono::system_clock::time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
}

}  // namespace

std::vector<ports::FileEntry> LinuxFileSystem::List(const std::filesystem::path& folder,
                                                    const std::string& pattern) const {
    std::vector<ports::FileEntry> entries;
    std::error_code error;
    // A folder that cannot be opened gives an empty list, and an error midway ends the loop with
    // the entries found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto name = it->path().filename().string();
        if (!ports::MatchesNamePattern(name, pattern)) continue;
        // An entry that vanishes meanwhile must not end the listing: its own error code.
        std::error_code entryError;
        ports::FileEntry entry;
        entry.path = it->path();
        entry.isLink = it->is_symlink(entryError);
        entry.isFolder = !entry.isLink && it->is_directory(entryError);
        entry.size = (!entry.isLink && !entry.isFolder) ? it->file_size(entryError) : 0;
        // file_size reports failure as the largest possible number, which must not pass for a
        // size.
        if (entryError) entry.size = 0;
        entry.created = CreationTime(entry.path);
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool LinuxFileSystem::Exists(const std::filesystem::path& path) const {
    std::error_code error;
    // The link itself is examined, so a dangling link still exists here.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

bool LinuxFileSystem::CreateFolder(const std::filesystem::path& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool LinuxFileSystem::RemoveFile(const std::filesystem::path& path) { return ::unlink(path.c_str()) == 0; }

bool LinuxFileSystem::IsBeingWritten(const std::filesystem::path& path) const {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    // A shared lock is refused with EWOULDBLOCK only while someone holds an exclusive flock; a
    // writer that takes no lock goes unnoticed.
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

std::error_code LinuxFileSystem::RemoveEmptyFolder(const std::filesystem::path& path) {
    if (::rmdir(path.c_str()) == 0) return {};
    return {errno, std::generic_category()};
}

}  // namespace platform_linux
