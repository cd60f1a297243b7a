// How long one batch launch holds the calling (UI) thread, by the caller's memory and the size
// of the batch: the runner is spawned without copying the caller, and everything else (the
// bound, the jobs) happens in the runner.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/linux/LinuxProcessLauncher.h"
#include "tests/support/RealProcesses.h"

namespace {

// Memory the caller holds, touched so every page is really mapped, as a GUI program's heap is.
std::unique_ptr<char[]> Ballast(std::size_t megabytes) {
    auto ballast = std::make_unique<char[]>((megabytes << 20) + 1);
    std::memset(ballast.get(), 1, (megabytes << 20) + 1);
    return ballast;
}

void LaunchBatch(benchmark::State& state) {
    const auto ballast = Ballast(static_cast<std::size_t>(state.range(0)));
    const std::vector<std::vector<std::string>> batch(static_cast<std::size_t>(state.range(1)), {"/bin/true", "out"});
    char folder[] = "/tmp/vomicam-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);  // the runner runs only in its own folder
    platform_linux::LinuxProcessLauncher launcher(
        platform_linux::JobPool{JobRunnerProgram(), std::filesystem::path(folder) / "pool", 2});
    for (auto _ : state) {
        benchmark::DoNotOptimize(launcher.LaunchBatch(batch));
        state.PauseTiming();
        WaitUntil([&] { return !launcher.IsBeingMade("out"); }, std::chrono::seconds(60));
        state.ResumeTiming();
    }
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace

// Arguments: megabytes the caller holds, argument vectors in the batch.
BENCHMARK(LaunchBatch)
    ->ArgNames({"heldMB", "vectors"})
    ->Args({0, 1})
    ->Args({0, 198})
    ->Args({256, 1})
    ->Args({256, 198})
    ->Iterations(50)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
