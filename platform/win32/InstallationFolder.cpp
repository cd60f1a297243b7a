#include "InstallationFolder.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "WideText.h"

namespace platform_win32 {
namespace {

struct FolderIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
};

bool IdentityOf(const std::filesystem::path& folder, FolderIdentity& identity) {
    // Access 0 is enough to query the identity, and a folder can be opened only with
    // BACKUP_SEMANTICS.
    const HANDLE handle = CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::filesystem::path ExecutableFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        // A length equal to the buffer's size means the path was cut off, so the buffer is
        // doubled, 260 to 520 and so on, and the call repeated.
        if (length < name.size()) return std::filesystem::path(name.substr(0, length)).parent_path();
        name.resize(name.size() * 2);
    }
}

bool IsSameFolder(const std::filesystem::path& one, const std::filesystem::path& other) {
    FolderIdentity a, b;
    // File indexes are unique only within a volume, so the serial number must match as well. A
    // folder that cannot be opened equals nothing, not even itself.
    return IdentityOf(one, a) && IdentityOf(other, b) && a.volume == b.volume && a.indexHigh == b.indexHigh &&
           a.indexLow == b.indexLow;
}

bool RunsInItsInstallationFolder() {
    const auto folder = ExecutableFolder();
    return !folder.empty() && IsSameFolder(folder, L".");
}

std::filesystem::path ImageOf(void* process) {
    std::wstring image(32768, L'\0');
    DWORD length = static_cast<DWORD>(image.size());
    if (!QueryFullProcessImageNameW(process, 0, image.data(), &length)) return {};
    image.resize(length);
    return image;
}

bool RunsProgramOfCurrentFolder(void* process) {
    const auto image = ImageOf(process);
    return !image.empty() && IsSameFolder(image.parent_path(), L".");
}

void ReportForeignFolder(std::string_view program) {
    std::error_code error;
    const std::string here = Utf8OfWide(std::filesystem::current_path(error).native());
    const std::string own = Utf8OfWide(ExecutableFolder().native());
    // The precision limits the output because a string_view need not end in a null character.
    std::fprintf(stderr, "%.*s: started in %s; it runs only with its installation folder %s as the current folder\n",
                 static_cast<int>(program.size()), program.data(), here.c_str(), own.c_str());
}

}  // namespace platform_win32
