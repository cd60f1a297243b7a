/*
 * Gives the profile code its file access on POSIX: reading through a held descriptor, telling
 * versions of a file apart, locking, and replacing content whole. Versions taken from a descriptor
 * and from a path are built alike, so comparing them shows whether the path still leads to the
 * same, unchanged file. ReplaceContent takes no lock itself, so a sequence of read, change and
 * replace needs a FileLock on the same target around all of it.
 */
#include "platform/profile/FileAccess.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace profile {
namespace {

FileVersion VersionFrom(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

bool HasWriteBit(const std::filesystem::path& path, const struct stat& st) {
    // access() alone grants root a file whose write bits are all cleared, so the mode bits are
    // asked too.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), W_OK) == 0;
}

bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // write may take only part of the data; the loop goes on from there.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<HeldFile> HeldFile::Open(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    return HeldFile(fd);
}

HeldFile::~HeldFile() {
    if (m_handle >= 0) ::close(static_cast<int>(m_handle));
}

// The source is left with -1, so the descriptor is closed only once.
HeldFile::HeldFile(HeldFile&& other) noexcept : m_handle(std::exchange(other.m_handle, -1)) {}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept {
    // The old descriptor passes to other and is closed when other is destroyed.
    std::swap(m_handle, other.m_handle);
    return *this;
}

std::optional<FileVersion> HeldFile::Version() const {
    struct stat st {};
    if (::fstat(static_cast<int>(m_handle), &st) != 0) return std::nullopt;
    return VersionFrom(st);
}

std::optional<std::string> HeldFile::ReadAll() {
    std::string text;
    char buffer[65536];
    for (;;) {
        // pread takes its offset from the text gathered so far and leaves the descriptor's own
        // position alone, so a second ReadAll starts at the beginning again.
        const ssize_t got = ::pread(static_cast<int>(m_handle), buffer, sizeof buffer, static_cast<off_t>(text.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return text;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

std::optional<FileVersion> VersionOf(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    return VersionFrom(st);
}

FileLock::FileLock(const std::filesystem::path& target) {
    // The lock sits on a neighbour such as "a.ini.lock": ReplaceContent puts a new inode under the
    // target's name, and a lock on the target would stay with the old one.
    const auto lockPath = target.parent_path() / (target.filename().string() + ".lock");
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return;
    }
    m_handle = fd;
}

FileLock::~FileLock() {
    // Closing the descriptor releases the lock; the lock file itself stays.
    if (m_handle != kNone) ::close(static_cast<int>(m_handle));
}

std::optional<Target> InspectTarget(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        // A missing file is a valid answer; other failures give nothing.
        if (errno == ENOENT) return Target{};
        return std::nullopt;
    }
    return Target{true, HasWriteBit(file, st), static_cast<std::uint32_t>(st.st_mode & 07777)};
}

bool FolderTakesNewFiles(const std::filesystem::path& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && HasWriteBit(folder, st);
}

bool ReplaceContent(const std::filesystem::path& file, const std::string& content,
                    std::optional<std::uint32_t> permissions) {
    // The temporary file lies in the target's folder because rename does not work across file
    // systems.
    std::string temp = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // Content and permissions are in place and flushed before the rename, so the target's name
    // never leads to a half-written file.
    const bool written =
        WriteAll(fd, content) && ::fchmod(fd, static_cast<mode_t>(permissions.value_or(0600))) == 0 && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace profile
