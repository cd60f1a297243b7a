// How long one detached launch holds the calling (UI) thread: the double fork is paid there,
// and a fork costs more the more memory the caller has mapped. The bound on running programs
// costs the caller nothing: the waiting happens in the launched process.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/linux/LinuxProcessLauncher.h"

namespace {

// Memory the caller holds, touched so every page is really mapped, as a GUI program's heap is.
std::unique_ptr<char[]> Ballast(std::size_t megabytes) {
    auto ballast = std::make_unique<char[]>(megabytes << 20);
    std::memset(ballast.get(), 1, megabytes << 20);
    return ballast;
}

void LaunchDetached(benchmark::State& state) {
    const auto ballast = Ballast(static_cast<std::size_t>(state.range(0)));
    const int slots = static_cast<int>(state.range(1));
    char folder[] = "/tmp/vomicam-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    platform_linux::LinuxProcessLauncher launcher(std::filesystem::path(folder) / "slots", slots);
    for (auto _ : state) benchmark::DoNotOptimize(launcher.LaunchDetached({"/bin/true"}));
    state.SetLabel(slots > 0 ? "bounded" : "unbounded");
    ::sleep(1);  // let the last launches end before their slot files go
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace

// Arguments: megabytes the caller holds, slots (0: unbounded).
BENCHMARK(LaunchDetached)
    ->Args({0, 0})
    ->Args({0, 2})
    ->Args({256, 0})
    ->Args({256, 2})
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
