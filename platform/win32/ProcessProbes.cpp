#include "ProcessProbes.h"

#include <windows.h>
#include <tlhelp32.h>
#include <psapi.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cwchar>
#include <string>
#include <vector>

namespace platform_win32::probes {
namespace {

template <typename Visit>
void EveryProcess(Visit visit) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) visit(entry);
    CloseHandle(snapshot);
}

}  // namespace

std::uint32_t OwnPriorityClass() { return GetPriorityClass(GetCurrentProcess()); }

// True for a console, but also for NUL; false for a pipe or a file on disk.
bool InputIsCharacterDevice() { return GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_CHAR; }

// The name is compared without regard to case and includes the extension, but no folder, as the
// snapshot's szExeFile has none.
std::vector<std::uint32_t> ChildrenNamed(std::u16string_view executable, std::uint32_t parent) {
    const std::wstring name(executable.begin(), executable.end());
    std::vector<std::uint32_t> children;
    EveryProcess([&](const PROCESSENTRY32W& entry) {
        if (entry.th32ParentProcessID == parent && _wcsicmp(entry.szExeFile, name.c_str()) == 0)
            children.push_back(entry.th32ProcessID);
    });
    return children;
}

void End(std::uint32_t pid) {
    const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (!process) return;
    // TerminateProcess returns before the process is gone, so this waits for its end, at most 5
    // seconds. The wait is why SYNCHRONIZE is asked for above.
    if (TerminateProcess(process, 9)) WaitForSingleObject(process, 5000);
    CloseHandle(process);
}

void AppendAtOnce(const std::filesystem::path& file, std::string_view bytes) {
    // With append access alone, the system puts each write at the current end of the file, also
    // when other processes are appending. The bytes go out in one WriteFile so that they stay
    // together.
    const HANDLE out = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return;
    DWORD wrote = 0;
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
    CloseHandle(out);
}

StartedProgram::StartedProgram(const std::filesystem::path& program, const std::u16string& arguments) {
    // The path is quoted so that spaces in it do not split the program's first argument. The
    // arguments are added as they are, so the caller does their quoting.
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

// A program still running is ended with exit code 1 and given up to 5 seconds to go, so it does
// not outlive this object unnoticed.
StartedProgram::~StartedProgram() {
    if (!m_process) return;
    if (WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_process, 1);
        WaitForSingleObject(m_process, 5000);
    }
    CloseHandle(m_process);
}

// Nothing both when the time ran out and when the program never started.
std::optional<std::uint32_t> StartedProgram::WaitForExit(std::chrono::milliseconds timeout) {
    if (!m_process || WaitForSingleObject(m_process, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(m_process, &code);
    return code;
}

// In bytes; 0 when the process cannot be opened or read.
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
    // The system allocated the string and leaves freeing it to the caller; the path above holds
    // its own copy.
    CoTaskMemFree(folder);
    return programs;
}

std::optional<Shortcut> ReadShortcut(const std::filesystem::path& link) {
    // Fails when the thread already uses COM in another mode. COM still works then, but only a
    // successful call may be paired with CoUninitialize.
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
    // The interfaces are released before CoUninitialize, which may unload the code behind them.
    if (file) file->Release();
    if (shortcut) shortcut->Release();
    if (initialised) CoUninitialize();
    return read;
}

ExclusiveHold::ExclusiveHold(const std::filesystem::path& file) {
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) m_handle = handle;
}

ExclusiveHold::~ExclusiveHold() {
    if (m_handle) CloseHandle(m_handle);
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

std::vector<TopWindow> VisibleWindowsOf(std::uint32_t pid) {
    struct Search {
        DWORD pid;
        std::vector<TopWindow> found;
    } search{pid, {}};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto& wanted = *reinterpret_cast<Search*>(context);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != wanted.pid || !IsWindowVisible(window)) return TRUE;
            wchar_t title[256]{};
            const int length = GetWindowTextW(window, title, 256);
            wanted.found.push_back({reinterpret_cast<std::uintptr_t>(window), std::u16string(title, title + length)});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::optional<std::u16string> VersionText(const std::filesystem::path& file, const std::u16string& name) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return std::nullopt;
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return std::nullopt;
    struct Translation {
        WORD language;
        WORD codePage;
    }* translations = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length) ||
        length < sizeof(Translation))
        return std::nullopt;
    wchar_t path[128];
    swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations->language, translations->codePage,
             std::wstring(name.begin(), name.end()).c_str());
    wchar_t* value = nullptr;
    if (!VerQueryValueW(block.data(), path, reinterpret_cast<void**>(&value), &length) || !value) return std::nullopt;
    return std::u16string(value, value + wcslen(value));
}

std::string ManifestOf(const std::filesystem::path& file) {
    const HMODULE image = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!image) return {};
    std::string text;
    for (const int id : {1, 2}) {
        const HRSRC resource = FindResourceW(image, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(24));
        const HGLOBAL loaded = resource ? LoadResource(image, resource) : nullptr;
        if (loaded) text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(image, resource));
        if (!text.empty()) break;
    }
    FreeLibrary(image);
    return text;
}

std::filesystem::path Desktop() {
    PWSTR folder = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &folder))) return {};
    std::filesystem::path desktop = folder;
    CoTaskMemFree(folder);
    return desktop;
}

std::filesystem::path LocalApplicationData() {
    PWSTR folder = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder))) return {};
    std::filesystem::path local = folder;
    CoTaskMemFree(folder);
    return local;
}

}  // namespace platform_win32::probes
