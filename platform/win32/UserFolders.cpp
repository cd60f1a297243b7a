/*
 * Each folder is its override variable when that is set and not empty, else a path below the
 * shell's local application data folder; the folders are named here, not created.
 */
#include "UserFolders.h"

#include <windows.h>
#include <shlobj.h>

#include <string>

namespace platform_win32 {
namespace {

// An unset variable gives length 0 and so an empty text. When the buffer is too small the call
// returns the size needed with the terminating null, 301 for a value of 300 characters, and the
// next round reads it whole unless it grew meanwhile.
std::wstring Variable(const wchar_t* name) {
    std::wstring value(256, L'\0');
    for (;;) {
        const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length < value.size()) return value.substr(0, length);
        value.resize(length);
    }
}

std::filesystem::path LocalApplicationData() {
    wchar_t folder[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) == S_OK) return folder;
    return Variable(L"LOCALAPPDATA");
}

}  // namespace

std::filesystem::path RuntimeFolder() {
    if (const auto value = Variable(L"VOMICAM_RUNTIME_DIR"); !value.empty()) return value;
    return LocalApplicationData() / L"Vomicam" / L"Runtime";
}

std::filesystem::path DataFolder() {
    if (const auto value = Variable(L"VOMICAM_DATA_DIR"); !value.empty()) return value;
    return LocalApplicationData() / L"Vomicam";
}

}  // namespace platform_win32
