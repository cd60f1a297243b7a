#include "UserFolders.h"

#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

#include "PrivateSecurity.h"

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

// A folder only this user and the system reach, whatever its parent lets in.
bool CreatePrivateDirectory(const std::filesystem::path& folder) {
    PrivateSecurity security(true);
    return CreateDirectoryW(folder.c_str(), security.Attributes());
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

bool MakePrivateFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return false;
    if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::error_code ignored;
        std::filesystem::create_directories(folder.parent_path(), ignored);
        CreatePrivateDirectory(folder);
    }
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace platform_win32
