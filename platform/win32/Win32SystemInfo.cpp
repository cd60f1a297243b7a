/*
 * Answers where the system drive's root is and whether Windows is 64-bit. The drive comes from the
 * first source that yields a value, in a fixed order, and the environment is read anew at each
 * call.
 */
#include "Win32SystemInfo.h"

#include <windows.h>

#include <string>

namespace platform_win32 {
namespace {

std::wstring Variable(const wchar_t* name) {
    wchar_t value[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    // For a value that does not fit, the call returns the size needed, so a length of MAX_PATH or
    // more counts as unset.
    return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

}  // namespace

std::filesystem::path Win32SystemInfo::SystemDrive() const {
    if (const std::wstring chosen = Variable(L"VOMICAM_SYSTEM_DRIVE"); !chosen.empty()) return chosen;
    if (const auto configured = m_configuration.SystemDrive(); !configured.empty()) return configured;
    std::wstring drive = Variable(L"SystemDrive");
    if (drive.empty()) drive = L"C:";
    // "C:" alone names the current folder of drive C; its root is "C:\".
    return std::filesystem::path(drive).root_name() / L"\\";
}

bool Win32SystemInfo::IsWow64Process() const {
    if constexpr (sizeof(void*) == 8) {
        return true;
    } else {
        BOOL wow64 = FALSE;
        return ::IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
    }
}

}  // namespace platform_win32
