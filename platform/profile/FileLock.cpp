/*
 * Holds an flock on a file beside the target, waiting while another holder has it; closing the
 * descriptor lets it go.
 */
#include "FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace profile {

FileLock::FileLock(const std::filesystem::path& target) {
    const auto lockPath = target.parent_path() / (target.filename().string() + ".lock");
    m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) return;
    int rc;
    // A signal can interrupt the wait, which then starts again.
    do {
        rc = ::flock(m_fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(m_fd);
        // Makes Held() false and keeps the destructor from closing the descriptor twice.
        m_fd = -1;
    }
}

FileLock::~FileLock() {
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace profile
