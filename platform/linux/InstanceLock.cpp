/*
 * Takes a non-blocking flock on a file and keeps it until the destructor closes the descriptor.
 */
#include "InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform_linux {

std::unique_ptr<InstanceLock> InstanceLock::TryTake(const std::filesystem::path& lockFile, bool* unusable) {
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (unusable) *unusable = fd < 0;
    if (fd < 0) return nullptr;
    // The file did open, so unusable stays false: the lock is simply taken.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

InstanceLock::~InstanceLock() { ::close(m_fd); }

}  // namespace platform_linux
