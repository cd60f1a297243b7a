// KESTROUI.exe under wine against its yardstick, an empty dialog on the same dialog layer
// (bench_empty_dialog): start-up from the process's creation to its window shown, the median
// of five starts each, and the working set after three seconds of idling. The program runs
// from an installation folder of its own, with the yardstick standing in as the recorder
// (a program that only stays alive), so no failure box holds its start-up.
// Goal: each at most 1.3 times the yardstick's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/ui/UiProbes.h"
#include "platform/win32/ProcessProbes.h"
#include "platform/win32/Win32Desktop.h"
#include "tests/support/TempInstallation.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using platform_win32::probes::StartedProgram;

namespace {

constexpr int kStarts = 5;

struct Figures {
    double startMs;
    double workingSetMb;
};

bool IsShown(ports::WindowId window) {
    return ui::probes::IsVisible(reinterpret_cast<ui::WindowHandle>(static_cast<std::uintptr_t>(window)));
}

// Starts the program once and waits for its window titled title to be shown; nothing when it
// is not within a minute.
std::optional<Figures> StartOnce(const fs::path& program, const std::u16string& title, bool measureMemory) {
    platform_win32::Win32Desktop desktop;
    const auto started = Clock::now();
    StartedProgram running(program);
    if (!running.Started()) return std::nullopt;
    std::optional<double> shownMs;
    while (!shownMs && Clock::now() - started < 60s) {
        const auto window = desktop.FindWindow(u"", title);
        if (window && desktop.WindowProcess(*window) == running.Id() && IsShown(*window))
            shownMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        else
            std::this_thread::sleep_for(2ms);
    }
    if (!shownMs) return std::nullopt;
    double workingSet = 0;
    if (measureMemory) {
        std::this_thread::sleep_for(3s);
        workingSet = static_cast<double>(platform_win32::probes::WorkingSetOf(running.Id())) / (1024.0 * 1024.0);
    }
    if (const auto window = desktop.FindWindow(u"", title)) desktop.SendMessageTimeout(*window, 0x0010, 0, 0, 10s);
    running.WaitForExit(30s);
    return Figures{*shownMs, workingSet};
}

std::optional<Figures> Measure(const fs::path& program, const std::u16string& title) {
    std::vector<double> starts;
    double workingSet = 0;
    for (int i = 0; i < kStarts; ++i) {
        const auto figures = StartOnce(program, title, i == 0);
        if (!figures) return std::nullopt;
        starts.push_back(figures->startMs);
        if (i == 0) workingSet = figures->workingSetMb;
    }
    std::sort(starts.begin(), starts.end());
    return Figures{starts[kStarts / 2], workingSet};
}

}  // namespace

int main() {
    TempInstallation installation(TempInstallation::CurrentFolder::Enter);
    const fs::path build = BuildDir();
    fs::copy_file(build / "KESTROUI/app/KESTROUI.exe", installation.Root() / "KESTROUI.exe");
    fs::copy_file(build / "platform/win32/vomicam-jobs.exe", installation.Root() / "vomicam-jobs.exe");
    fs::copy_file(build / "bench/app/windows/bench_empty_dialog.exe", installation.Root() / "KestroSr.exe");
    fs::copy_file(SourceDir() / "KESTROUI/res/profiles/kestro.ini", installation.RecorderProfile());
    const fs::path yardstick = build / "bench/app/windows/bench_empty_dialog.exe";

    const auto empty = Measure(yardstick, u"empty dialog");
    const auto program = Measure(installation.Root() / "KESTROUI.exe", u"Vomicam");
    if (!empty || !program) {
        std::puts("a window was not shown within a minute");
        return 1;
    }
    std::printf("start-up to the window shown  program %.0f ms  empty dialog %.0f ms  ratio %.2f\n", program->startMs,
                empty->startMs, program->startMs / empty->startMs);
    std::printf("working set after 3 s idle    program %.1f MB  empty dialog %.1f MB  ratio %.2f\n",
                program->workingSetMb, empty->workingSetMb, program->workingSetMb / empty->workingSetMb);
    return 0;
}
