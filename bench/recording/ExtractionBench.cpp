// Clip extraction: how long it holds the UI thread, and what the ffmpeg it starts cost the
// machine until every clip and picture exists, unbounded and with at most N ffmpeg at once.
//
//   recording_bench --benchmark_filter=Launch   launches only (./ffmpeg is /bin/true)
//   recording_bench --benchmark_filter=Whole    20 real clips of a 120 s 1280x720 recording
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "KESTROUI/recording/ClipExtraction.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxProcessLauncher.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RealProcesses.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr std::int64_t kRequested = 1'700'000'000;

class FixedLocalTime : public ports::LocalTime {
public:
    std::optional<ports::HourMinute> HourMinuteAt(std::int64_t) const override { return ports::HourMinute{21, 30}; }
};

class FixedSystemInfo : public ports::SystemInfo {
public:
    fs::path SystemDrive() const override { return "."; }
    bool IsWow64Process() const override { return false; }
};

// A scratch installation folder, the current directory while it lives.
class Workspace {
public:
    explicit Workspace(const fs::path& ffmpeg) : m_previous(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / "vomicam-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder");
        m_root = pattern;
        fs::create_directories(m_root / "profiles");
        fs::create_directories(m_root / "kestroTemp");
        fs::create_symlink(ffmpeg, m_root / "ffmpeg");
        fs::current_path(m_root);
        settings::WriteSavePath(u"kestroTemp/kestro.mp4");
    }
    ~Workspace() {
        fs::current_path(m_previous);
        fs::remove_all(m_root);
    }
    const fs::path& Root() const { return m_root; }

private:
    fs::path m_previous;
    fs::path m_root;
};

recording::Marks EvenMarks(int count) {
    recording::Marks marks;
    marks.times[0] = kRequested;
    for (int i = 1; i <= count && i <= recording::kMaxMarks; ++i) marks.times[static_cast<std::size_t>(i)] = kRequested + 30 + 4 * (i - 1) % 76;
    marks.count = count;
    return marks;
}

fs::path SystemProgram(const char* name) {
    for (const char* folder : {"/usr/bin", "/bin", "/usr/local/bin"})
        if (fs::exists(fs::path(folder) / name)) return fs::path(folder) / name;
    throw std::runtime_error(std::string(name) + " is not installed");
}

// Time on the UI thread for one extraction; the launched programs do nothing.
void BM_ExtractClipsLaunch(benchmark::State& state) {
    const int marks = static_cast<int>(state.range(0));
    const int bound = static_cast<int>(state.range(1));
    Workspace workspace(SystemProgram("true"));
    std::ofstream("kestroTemp/00-00-00-00-05-tmp.mp4").put(0);
    platform_linux::LinuxFileSystem files;
    platform_linux::LinuxProcessLauncher launcher = bound > 0 ? platform_linux::LinuxProcessLauncher(workspace.Root() / "slots", bound)
                                                              : platform_linux::LinuxProcessLauncher();
    FixedSystemInfo system;
    FakeClock clock;
    FixedLocalTime localTime;
    const auto input = EvenMarks(marks);
    for (auto _ : state) {
        recording::ExtractClips(u"00-00-00-00-05", input, {files, launcher, system, clock, localTime});
        state.PauseTiming();
        WaitUntil([&] { return ProcessesWorkingIn(workspace.Root()).empty(); }, 60s);
        state.ResumeTiming();
    }
    state.counters["launches"] = 2.0 * std::min(marks, recording::kMaxMarks);
}
BENCHMARK(BM_ExtractClipsLaunch)
    ->ArgNames({"marks", "bound"})
    ->Args({20, 0})
    ->Args({20, 2})
    ->Args({99, 0})
    ->Args({99, 2})
    ->Unit(benchmark::kMillisecond);

// The whole process tree with the real ffmpeg: wall time until every clip and picture is
// written, and the peak of the summed resident memory of all ffmpeg at once.
void BM_ExtractClipsWhole(benchmark::State& state) {
    const int marks = static_cast<int>(state.range(0));
    const int bound = static_cast<int>(state.range(1));
    const fs::path media = fs::temp_directory_path() / "vomicam-bench-media";
    const fs::path recordingFile = SyntheticRecording(media, 120, 1280, 720);
    Workspace workspace(SystemProgram("ffmpeg"));
    fs::copy_file(recordingFile, "kestroTemp/00-00-00-00-05-tmp.mp4");
    platform_linux::LinuxFileSystem files;
    platform_linux::LinuxProcessLauncher launcher = bound > 0 ? platform_linux::LinuxProcessLauncher(workspace.Root() / "slots", bound)
                                                              : platform_linux::LinuxProcessLauncher();
    FixedSystemInfo system;
    FakeClock clock;
    FixedLocalTime localTime;
    const auto input = EvenMarks(marks);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        recording::ExtractClips(u"00-00-00-00-05", input, {files, launcher, system, clock, localTime});
        const auto launched = std::chrono::steady_clock::now();
        std::uint64_t peak = 0;
        for (;;) {
            const auto running = ProcessesWorkingIn(workspace.Root());
            if (running.empty()) break;
            peak = std::max(peak, ResidentBytes(running));
            std::this_thread::sleep_for(100ms);
        }
        const auto done = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(done - start).count());
        state.counters["ui_ms"] = std::chrono::duration<double, std::milli>(launched - start).count();
        state.counters["peak_rss_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
        int written = 0;
        for (const auto& entry : fs::directory_iterator("kestroTemp"))
            written += entry.path().filename().string().rfind("2130-", 0) == 0 && fs::file_size(entry.path()) > 0;
        state.counters["files_written"] = written;
    }
}
BENCHMARK(BM_ExtractClipsWhole)
    ->ArgNames({"marks", "bound"})
    ->Args({20, 0})
    ->Args({20, 1})
    ->Args({20, 2})
    ->Args({20, 4})
    ->Args({99, 2})  // never 99 unbounded: that many ffmpeg at once exhaust the machine
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
