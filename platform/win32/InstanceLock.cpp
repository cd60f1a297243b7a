/*
 * Takes the lock on one byte of the file without waiting, and ties it to an object whose
 * destructor closes the handle.
 */
#include "InstanceLock.h"

#include <windows.h>

namespace platform_win32 {

std::unique_ptr<InstanceLock> InstanceLock::TryTake(const std::filesystem::path& lockFile, bool* unusable) {
    // The sharing mode lets a second process open the file too, so a held lock fails at LockFileEx
    // and `unusable` stays false.
    const HANDLE file =
        CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (unusable) *unusable = file == INVALID_HANDLE_VALUE;
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    OVERLAPPED first{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &first)) {
        CloseHandle(file);
        return nullptr;
    }
    return std::unique_ptr<InstanceLock>(new InstanceLock(file));
}

InstanceLock::~InstanceLock() { CloseHandle(m_file); }

}  // namespace platform_win32
