#include "RunningInstallation.h"

#include "InstallationFolder.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cwchar>

namespace platform_win32 {
namespace {

// The image path of a process, empty when it cannot be read.
std::wstring ImageOfProcess(DWORD pid) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return {};
    const std::wstring image = ImageOf(process).native();
    CloseHandle(process);
    return image;
}

bool LiesIn(const std::wstring& image, const std::wstring& root) {
    return image.size() > root.size() && _wcsnicmp(image.c_str(), root.c_str(), root.size()) == 0 &&
           image[root.size()] == L'\\';
}

std::wstring RootOf(const std::filesystem::path& folder) {
    std::error_code error;
    auto root = std::filesystem::weakly_canonical(folder, error).wstring();
    while (root.size() > 3 && root.back() == L'\\') root.pop_back();
    return root;
}

}  // namespace

std::vector<RunningProgram> ProgramsRunningFrom(const std::filesystem::path& folder) {
    const auto root = RootOf(folder);
    std::vector<RunningProgram> running;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return running;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (LiesIn(ImageOfProcess(entry.th32ProcessID), root))
            running.push_back({entry.th32ProcessID, std::u16string(entry.szExeFile, entry.szExeFile + wcslen(entry.szExeFile))});
    CloseHandle(snapshot);
    return running;
}

std::uint32_t OwnParent() {
    DWORD parent = 0;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID == GetCurrentProcessId()) parent = entry.th32ParentProcessID;
    CloseHandle(snapshot);
    return parent;
}

int CloseWindowsOf(const std::filesystem::path& folder, const std::u16string& title, std::chrono::milliseconds timeout) {
    const auto root = RootOf(folder);
    std::vector<HWND> windows;
    for (HWND window = nullptr;
         (window = FindWindowExW(nullptr, window, nullptr, reinterpret_cast<const wchar_t*>(title.c_str())));) {
        DWORD pid = 0;
        if (GetWindowThreadProcessId(window, &pid) && LiesIn(ImageOfProcess(pid), root)) windows.push_back(window);
    }
    for (const HWND window : windows) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_NORMAL, static_cast<UINT>(timeout.count()), &ignored);
    }
    return static_cast<int>(windows.size());
}

}  // namespace platform_win32
