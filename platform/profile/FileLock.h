#pragma once
#include <filesystem>

namespace profile {

// An exclusive lock between processes on a lock file beside a target ("<name>.lock"), held
// for this object's lifetime. The lock file is never replaced, unlike the target.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& target);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

}  // namespace profile
