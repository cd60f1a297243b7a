#include "ProcessProbes.h"

#include <windows.h>
#include <tlhelp32.h>
#include <psapi.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>

namespace platform_win32::probes {
namespace {

template <typename Visit>
void EveryProcess(Visit visit) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) visit(entry);
    CloseHandle(snapshot);
}

}  // namespace

std::uint32_t OwnPriorityClass() { return GetPriorityClass(GetCurrentProcess()); }

bool InputIsCharacterDevice() { return GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_CHAR; }

std::uint32_t OwnParent() {
    DWORD parent = 0;
    EveryProcess([&](const PROCESSENTRY32W& entry) {
        if (entry.th32ProcessID == GetCurrentProcessId()) parent = entry.th32ParentProcessID;
    });
    return parent;
}

std::vector<std::uint32_t> ChildrenNamed(std::u16string_view executable, std::uint32_t parent) {
    const std::wstring name(executable.begin(), executable.end());
    std::vector<std::uint32_t> children;
    EveryProcess([&](const PROCESSENTRY32W& entry) {
        if (entry.th32ParentProcessID == parent && _wcsicmp(entry.szExeFile, name.c_str()) == 0)
            children.push_back(entry.th32ProcessID);
    });
    return children;
}

std::vector<RunningProgram> ProgramsRunningFrom(const std::filesystem::path& folder) {
    std::error_code error;
    const auto root = std::filesystem::weakly_canonical(folder, error).wstring();
    std::vector<RunningProgram> running;
    EveryProcess([&](const PROCESSENTRY32W& entry) {
        const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!process) return;
        std::wstring image(32768, L'\0');
        DWORD length = static_cast<DWORD>(image.size());
        if (QueryFullProcessImageNameW(process, 0, image.data(), &length) && length > root.size() &&
            _wcsnicmp(image.c_str(), root.c_str(), root.size()) == 0 && (image[root.size()] == L'\\'))
            running.push_back({entry.th32ProcessID, std::u16string(entry.szExeFile, entry.szExeFile + wcslen(entry.szExeFile))});
        CloseHandle(process);
    });
    return running;
}

void End(std::uint32_t pid) {
    const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (!process) return;
    if (TerminateProcess(process, 9)) WaitForSingleObject(process, 5000);
    CloseHandle(process);
}

void AppendAtOnce(const std::filesystem::path& file, std::string_view bytes) {
    const HANDLE out = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return;
    DWORD wrote = 0;
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
    CloseHandle(out);
}

StartedProgram::StartedProgram(const std::filesystem::path& program, const std::u16string& arguments) {
    std::wstring line = L"\"" + program.wstring() + L"\"";
    if (!arguments.empty()) line += L" " + std::wstring(arguments.begin(), arguments.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return;
    CloseHandle(started.hThread);
    m_process = started.hProcess;
    m_id = started.dwProcessId;
}

StartedProgram::~StartedProgram() {
    if (!m_process) return;
    if (WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_process, 1);
        WaitForSingleObject(m_process, 5000);
    }
    CloseHandle(m_process);
}

std::optional<std::uint32_t> StartedProgram::WaitForExit(std::chrono::milliseconds timeout) {
    if (!m_process || WaitForSingleObject(m_process, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(m_process, &code);
    return code;
}

std::uint64_t WorkingSetOf(std::uint32_t pid) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process) return 0;
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    const bool read = GetProcessMemoryInfo(process, &counters, sizeof counters) != FALSE;
    CloseHandle(process);
    return read ? counters.WorkingSetSize : 0;
}

std::filesystem::path StartMenuPrograms() {
    PWSTR folder = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_Programs, 0, nullptr, &folder))) return {};
    std::filesystem::path programs = folder;
    CoTaskMemFree(folder);
    return programs;
}

std::optional<Shortcut> ReadShortcut(const std::filesystem::path& link) {
    const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    std::optional<Shortcut> read;
    IShellLinkW* shortcut = nullptr;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&shortcut))) &&
        SUCCEEDED(shortcut->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(link.c_str(), STGM_READ))) {
        wchar_t target[MAX_PATH]{}, folder[MAX_PATH]{};
        if (SUCCEEDED(shortcut->GetPath(target, MAX_PATH, nullptr, 0)) &&
            SUCCEEDED(shortcut->GetWorkingDirectory(folder, MAX_PATH)))
            read = Shortcut{target, folder};
    }
    if (file) file->Release();
    if (shortcut) shortcut->Release();
    if (initialised) CoUninitialize();
    return read;
}

bool OpenAsTheShellDoes(const std::filesystem::path& file) {
    const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    SHELLEXECUTEINFOW open{};
    open.cbSize = sizeof open;
    open.fMask = SEE_MASK_NOASYNC;
    open.lpVerb = L"open";
    open.lpFile = file.c_str();
    open.nShow = SW_SHOWNORMAL;
    const bool opened = ShellExecuteExW(&open);
    if (initialised) CoUninitialize();
    return opened;
}

std::filesystem::path LocalApplicationData() {
    PWSTR folder = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder))) return {};
    std::filesystem::path local = folder;
    CoTaskMemFree(folder);
    return local;
}

}  // namespace platform_win32::probes
