// How long ExtractClips holds the UI thread, in a process that holds 0 or 256 MB: every
// launch of the batch goes to one job runner, spawned without copying the caller. The
// programs run are /bin/true, under a bound of 2, and are waited for outside the timing.
//
//   recording_bench                      the table of marks x megabytes held
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "ExtractionWorkspace.h"
#include "KESTROUI/recording/ClipExtraction.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxProcessLauncher.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RealProcesses.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Memory the caller holds, touched so every page is really mapped, as a GUI program's heap is.
std::unique_ptr<char[]> Ballast(std::size_t megabytes) {
    auto ballast = std::make_unique<char[]>((megabytes << 20) + 1);
    std::memset(ballast.get(), 1, (megabytes << 20) + 1);
    return ballast;
}

void BM_ExtractClipsUiThread(benchmark::State& state) {
    const int marks = static_cast<int>(state.range(0));
    const auto ballast = Ballast(static_cast<std::size_t>(state.range(1)));
    ExtractionWorkspace workspace(SystemProgram("true"));
    std::ofstream("kestroTemp/00-00-00-00-05-tmp.mp4").put(0);
    platform_linux::LinuxFileSystem files;
    platform_linux::LinuxProcessLauncher launcher(
        platform_linux::JobPool{JobRunnerProgram(), workspace.Root() / "pool", 2});
    FixedSystemInfo system(".");
    FakeClock clock;
    FixedLocalTime localTime;
    const auto input = EvenMarks(marks);
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        recording::ExtractClips(u"00-00-00-00-05", input, {workspace.Settings(), files, launcher, system, clock, localTime});
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        WaitUntil([&] { return !BatchesPendingIn(workspace.Root() / "pool"); }, 60s);
        state.ResumeTiming();
    }
    state.counters["launches"] = 2.0 * std::min(marks, recording::kMaxMarks);
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_ExtractClipsUiThread)
    ->ArgNames({"marks", "heldMB"})
    ->Args({20, 0})
    ->Args({20, 256})
    ->Args({99, 0})
    ->Args({99, 256})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
