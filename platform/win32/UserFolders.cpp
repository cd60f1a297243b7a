#include "UserFolders.h"

#include <windows.h>
#include <sddl.h>
#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

namespace platform_win32 {
namespace {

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

// This user's security identifier as text ("S-1-5-21-…"); empty when it cannot be read.
std::wstring UserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    std::wstring text;
    wchar_t* sid = nullptr;
    if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
        text = sid;
        LocalFree(sid);
    }
    CloseHandle(token);
    return text;
}

// A folder only this user and the system reach, whatever its parent lets in; the default
// security (the parent's) where the user cannot be named.
bool CreatePrivateDirectory(const std::filesystem::path& folder) {
    const std::wstring user = UserSid();
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const std::wstring sddl = L"D:P(A;OICI;FA;;;" + user + L")(A;OICI;FA;;;SY)";
    if (user.empty() ||
        !ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return CreateDirectoryW(folder.c_str(), nullptr);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    const bool made = CreateDirectoryW(folder.c_str(), &attributes);
    LocalFree(descriptor);
    return made;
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
