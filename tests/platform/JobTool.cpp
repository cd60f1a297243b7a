// job-tool.exe -MODE ...: the job a Windows launcher test hands to the job runner; without
// arguments it sleeps until it is ended, as the recorder would. Its modes begin with '-', so
// they never count as a job's output.
//   -args ...        writes every further argument, one a line, and whether its input is NUL,
//                    to "args.txt"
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
#include <process.h>

#include <chrono>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/profile/Utf16.h"
#include "platform/win32/InstanceLock.h"
#include "platform/win32/ProcessProbes.h"
#include "platform/win32/Win32ProcessLauncher.h"

namespace fs = std::filesystem;
namespace probes = platform_win32::probes;

namespace {

std::string Utf8(const wchar_t* wide) {
    return text::ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide), std::wcslen(wide)));
}

// Written whole, then named, so a reader never sees half of it.
void Publish(const fs::path& file, const std::string& text) {
    const fs::path partial = fs::path(file).concat(".tmp");
    std::ofstream(partial, std::ios::binary) << text;
    fs::rename(partial, file);
}

const wchar_t* LastOutput(int argc, wchar_t** argv) {
    for (int i = argc - 1; i > 1; --i)
        if (argv[i][0] != L'-') return argv[i];
    return nullptr;
}

[[noreturn]] void SleepForever() {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    using namespace std::chrono_literals;
    if (argc < 2) SleepForever();
    const std::wstring mode = argv[1];
    if (mode == L"-args") {
        std::string lines;
        for (int i = 2; i < argc; ++i) lines += Utf8(argv[i]) + "\n";
        lines += probes::InputIsCharacterDevice() ? "input: NUL\n" : "input: other\n";
        Publish("args.txt", lines);
    } else if (mode == L"-hold") {
        probes::AppendAtOnce("started", std::to_string(_getpid()) + "\n");
        while (!fs::exists("go")) std::this_thread::sleep_for(50ms);
        if (const wchar_t* out = LastOutput(argc, argv)) Publish(out, "made");
    } else if (mode == L"-work") {
        probes::AppendAtOnce("log", "s\n");
        std::this_thread::sleep_for(500ms);
        probes::AppendAtOnce("log", "e\n");
    } else if (mode == L"-make" && argc >= 5) {
        std::error_code error;
        fs::copy_file(argv[2], LastOutput(argc, argv), fs::copy_options::overwrite_existing, error);
        return std::wcstol(argv[3], nullptr, 10);
    } else if (mode == L"-priority") {
        Publish("priority.txt", std::to_string(probes::OwnPriorityClass()));
    } else if (mode == L"-parent") {
        Publish("parent.txt", std::to_string(probes::OwnParent()));
    } else if ((mode == L"-end" || mode == L"-count") && argc == 4) {
        const std::wstring name = argv[2];
        const auto children = probes::ChildrenNamed(std::u16string(name.begin(), name.end()),
                                                    static_cast<std::uint32_t>(std::wcstoul(argv[3], nullptr, 10)));
        if (mode == L"-end")
            for (const std::uint32_t child : children) probes::End(child);
        return static_cast<int>(children.size());
    } else if (mode == L"-launch" && argc == 4) {
        platform_win32::Win32ProcessLauncher launcher(processes::JobPool{argv[2], argv[3], 1});
        const std::vector<std::string> work{Utf8(argv[0]), "-work"};
        return launcher.LaunchBatch({work, work, work}) ? 0 : 1;
    } else if (mode == L"-lock" && argc == 3) {
        const auto lock = platform_win32::InstanceLock::TryTake(argv[2]);
        Publish("locked.txt", lock ? "locked" : "refused");
        SleepForever();
    } else {
        return 2;
    }
    return 0;
}
