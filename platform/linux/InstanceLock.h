#pragma once
#include <filesystem>
#include <memory>

namespace platform_linux {

// An exclusive lock held for as long as the object lives (the kernel drops it when the
// process dies, however it dies). Its descriptor is close-on-exec, so no child we start ever
// holds it on after us.
class InstanceLock {
public:
    // Nothing when another process holds it, or when the lock file cannot be opened (a link
    // put in its place, say), which `unusable` tells apart when given.
    static std::unique_ptr<InstanceLock> TryTake(const std::filesystem::path& lockFile, bool* unusable = nullptr);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    explicit InstanceLock(int fd) : m_fd(fd) {}
    int m_fd;
};

}  // namespace platform_linux
