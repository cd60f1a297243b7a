#pragma once
#include <filesystem>
#include <memory>

namespace platform_win32 {

// An exclusive lock held for as long as the object lives (the system drops it when the process
// ends, however it ends). Its handle is not inherited, so no child we start ever holds it on
// after us.
class InstanceLock {
public:
    // Nothing when another process holds it, or when the lock file cannot be opened, which
    // `unusable` tells apart when given.
    static std::unique_ptr<InstanceLock> TryTake(const std::filesystem::path& lockFile, bool* unusable = nullptr);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    explicit InstanceLock(void* file) : m_file(file) {}
    void* m_file;
};

}  // namespace platform_win32
