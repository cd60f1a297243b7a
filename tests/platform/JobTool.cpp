// job-tool.exe -MODE ...: the job a Windows launcher test hands to the job runner; without
// arguments it sleeps until it is ended, as the recorder would. Its modes
// begin with '-', so they never count as a job's output. It checks what only the Windows API
// can tell (its priority class, its standard input, its parent), so it includes <windows.h>
// as the ports do.
//   -args ...        writes every further argument, one a line, to "args.txt"
//   -hold ... OUT    adds its process number to "started", waits for "go", then makes OUT
//   -work            adds "s" to "log", works 500 ms, adds "e"
//   -make SRC CODE ... OUT   copies SRC to OUT and exits with CODE
//   -priority        writes its priority class to "priority.txt"
//   -parent          writes its parent's process number to "parent.txt"
//   -end NAME PID    ends every process of that executable name whose parent is PID; exits
//                    with how many there were
//   -count NAME PID  the same without ending them
//   -launch RUNNER POOL   hands three "-work" jobs to a pool of bound 1 and ends at once
//   -lock FILE       takes the instance lock of FILE, writes "locked.txt" and sleeps with it
#include <windows.h>
#include <tlhelp32.h>

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/profile/Utf16.h"
#include "platform/win32/InstanceLock.h"
#include "platform/win32/Win32ProcessLauncher.h"

namespace {

std::string Utf8(const wchar_t* wide) {
    return text::ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide), std::wcslen(wide)));
}

void Append(const wchar_t* file, const std::string& line) {
    const HANDLE out = CreateFileW(file, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD wrote = 0;
    WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &wrote, nullptr);
    CloseHandle(out);
}

// Written whole, then named, so a reader never sees half of it.
void Publish(const wchar_t* file, const std::string& text) {
    const std::wstring partial = std::wstring(file) + L".tmp";
    std::ofstream(std::filesystem::path(partial), std::ios::binary) << text;
    MoveFileExW(partial.c_str(), file, MOVEFILE_REPLACE_EXISTING);
}

const wchar_t* LastOutput(int argc, wchar_t** argv) {
    for (int i = argc - 1; i > 1; --i)
        if (argv[i][0] != L'-') return argv[i];
    return nullptr;
}

template <typename Visit>
void EveryProcess(Visit visit) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) visit(entry);
    CloseHandle(snapshot);
}

DWORD Parent() {
    DWORD parent = 0;
    EveryProcess([&](const PROCESSENTRY32W& entry) {
        if (entry.th32ProcessID == GetCurrentProcessId()) parent = entry.th32ParentProcessID;
    });
    return parent;
}

int Children(const wchar_t* name, DWORD parent, bool end) {
    int ended = 0;
    EveryProcess([&](const PROCESSENTRY32W& entry) {
        if (entry.th32ParentProcessID != parent || _wcsicmp(entry.szExeFile, name) != 0) return;
        ++ended;
        if (!end) return;
        const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
        if (process && TerminateProcess(process, 9)) WaitForSingleObject(process, 5000);
        if (process) CloseHandle(process);
    });
    return ended;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) Sleep(INFINITE);
    const std::wstring mode = argv[1];
    if (mode == L"-args") {
        std::string lines;
        for (int i = 2; i < argc; ++i) lines += Utf8(argv[i]) + "\n";
        const DWORD input = GetFileType(GetStdHandle(STD_INPUT_HANDLE));
        lines += input == FILE_TYPE_CHAR ? "input: NUL\n" : "input: other\n";
        Publish(L"args.txt", lines);
    } else if (mode == L"-hold") {
        Append(L"started", std::to_string(GetCurrentProcessId()) + "\n");
        while (GetFileAttributesW(L"go") == INVALID_FILE_ATTRIBUTES) Sleep(50);
        if (const wchar_t* out = LastOutput(argc, argv)) Publish(out, "made");
    } else if (mode == L"-work") {
        Append(L"log", "s\n");
        Sleep(500);
        Append(L"log", "e\n");
    } else if (mode == L"-make" && argc >= 5) {
        CopyFileW(argv[2], LastOutput(argc, argv), FALSE);
        return std::wcstol(argv[3], nullptr, 10);
    } else if (mode == L"-priority") {
        Publish(L"priority.txt", std::to_string(GetPriorityClass(GetCurrentProcess())));
    } else if (mode == L"-parent") {
        Publish(L"parent.txt", std::to_string(Parent()));
    } else if ((mode == L"-end" || mode == L"-count") && argc == 4) {
        return Children(argv[2], std::wcstoul(argv[3], nullptr, 10), mode == L"-end");
    } else if (mode == L"-launch" && argc == 4) {
        platform_win32::Win32ProcessLauncher launcher(processes::JobPool{argv[2], argv[3], 1});
        const std::vector<std::string> work{Utf8(argv[0]), "-work"};
        return launcher.LaunchBatch({work, work, work}) ? 0 : 1;
    } else if (mode == L"-lock" && argc == 3) {
        const auto lock = platform_win32::InstanceLock::TryTake(argv[2]);
        Publish(L"locked.txt", lock ? "locked" : "refused");
        Sleep(INFINITE);
    } else {
        return 2;
    }
    return 0;
}
