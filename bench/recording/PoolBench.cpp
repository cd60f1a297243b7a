// The pool against everything at once, interleaved in one run: marks (20 unless asked) cut from
// a 120 s 1280x720 30 fps recording with the real ffmpeg. For each run: the wall time from the
// launch until every ffmpeg has ended, the peak of the summed resident memory of all ffmpeg
// (sampled every 20 ms), the CPU seconds they used and the load of the machine when the run
// began.
//
//   pool_bench [--marks N] [rounds [bound ...]]   bound 0 is everything at once; by default
//                                                 the bound this machine gets, and 0, three rounds
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "ExtractionWorkspace.h"
#include "KESTROUI/recording/ClipExtraction.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxProcessLauncher.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RealProcesses.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct Run {
    int bound = 0;
    double wallSeconds = 0;
    double peakMB = 0;
    double cpuSeconds = 0;
    double load = 0;
    int filesWritten = 0;
};

// Gives an empty string for a file that cannot be opened, which is how Sample notices that a
// process has ended.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Resident bytes and CPU seconds so far of one process; nothing when it is gone.
bool Sample(int pid, std::uint64_t& resident, double& cpu) {
    const fs::path proc = "/proc/" + std::to_string(pid);
    const std::string stat = Read(proc / "stat");
    // The program name stands in parentheses and may itself hold spaces or a ')', so only the last
    // ')' marks its end.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    long long rss = 0;
    // Skipping ") " leaves field 3 as the first one read, hence the start at 3. Fields 14 and 15
    // are the user and system ticks, field 24 the resident pages.
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
        if (i == 24) {
            rss = std::stoll(field);
            break;
        }
    }
    resident = static_cast<std::uint64_t>(rss) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    // Ticks become seconds: 250 ticks at 100 per second are 2.5 s.
    cpu = static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    return true;
}

// Starts one extraction in a fresh workspace, then polls /proc until nothing is left to do. The
// workspace is declared before the launcher and the rest, so it is destroyed after them.
Run Cut(const fs::path& recordingFile, int marks, int bound) {
    Run run;
    run.bound = bound;
    // Read before any work starts, so the run does not count its own load; stod stops after the
    // first number, the one-minute average.
    run.load = std::stod(Read("/proc/loadavg"));
    ExtractionWorkspace workspace(SystemProgram("ffmpeg"));
    // The part before "-tmp.mp4" must match the name given to ExtractClips below.
    fs::copy_file(recordingFile, "kestroTemp/00-00-00-00-05-tmp.mp4");
    platform_linux::LinuxFileSystem files;
    platform_linux::LinuxProcessLauncher launcher(platform_linux::JobPool{JobRunnerProgram(), workspace.Root() / "pool", bound});
    FixedSystemInfo system(".");
    FakeClock clock;
    FixedLocalTime localTime;
    // The latest CPU reading of each process. The kernel's figure is already a running total, so a
    // new sample replaces the old one and the sum is taken once, at the end.
    std::map<int, double> cpuOf;
    const auto start = std::chrono::steady_clock::now();
    recording::ExtractClips(u"00-00-00-00-05", EvenMarks(marks), {workspace.Settings(), files, launcher, system, clock, localTime});
    for (;;) {
        const auto working = ProcessesWorkingIn(workspace.Root());
        // Both tests are needed: a moment without processes is not the end while a batch is still
        // pending in the pool's folder.
        if (working.empty() && !BatchesPendingIn(workspace.Root() / "pool")) break;
        std::uint64_t total = 0;
        for (int pid : working) {
            // The comm file ends in a newline. Other processes working in the folder are left out
            // of memory and CPU.
            if (Read("/proc/" + std::to_string(pid) + "/comm") != "ffmpeg\n") continue;
            std::uint64_t resident = 0;
            double cpu = 0;
            if (!Sample(pid, resident, cpu)) continue;
            total += resident;
            cpuOf[pid] = cpu;
        }
        // The peak of the sums, not the sum of each process's peak. Pages shared between processes
        // count once for each of them.
        run.peakMB = std::max(run.peakMB, static_cast<double>(total) / (1024.0 * 1024.0));
        std::this_thread::sleep_for(20ms);
    }
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const auto& [pid, cpu] : cpuOf) run.cpuSeconds += cpu;
    // Counts the files whose name starts with "2130-" and that are not empty; each true adds 1.
    for (const auto& entry : fs::directory_iterator("kestroTemp"))
        run.filesWritten += entry.path().filename().string().rfind("2130-", 0) == 0 && fs::file_size(entry.path()) > 0;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    // "first" is the index of the rounds argument. With "--marks 5 2 4 0" it becomes 3: five
    // marks, two rounds, bounds 4 and 0.
    int marks = 20, first = 1;
    if (argc > 2 && std::string(argv[1]) == "--marks") {
        marks = std::atoi(argv[2]);
        first = 3;
    }
    // atoi gives 0 for text that is no number, so that ends here too.
    if (marks < 1 || marks > recording::kMaxMarks) {
        std::fprintf(stderr, "pool_bench: --marks takes 1 to %d\n", recording::kMaxMarks);
        return 2;
    }
    const int rounds = argc > first ? std::atoi(argv[first]) : 3;
    std::vector<int> bounds;
    for (int i = first + 1; i < argc; ++i) bounds.push_back(std::atoi(argv[i]));
    if (bounds.empty()) bounds = {platform_linux::MachineJobBound(), 0};
    const fs::path recordingFile = SyntheticRecording(fs::temp_directory_path() / "vomicam-bench-media", 120, 1280, 720);

    std::printf("machine bound %d; %d marks; %d rounds\n", platform_linux::MachineJobBound(), marks, rounds);
    std::printf("%5s %5s %9s %9s %8s %6s %6s\n", "round", "bound", "wall_s", "peak_MB", "cpu_s", "load", "files");
    std::map<int, Run> best;
    // The bounds take turns inside each round, so a slow drift of the machine touches them all
    // alike.
    for (int round = 1; round <= rounds; ++round)
        for (int bound : bounds) {
            const Run run = Cut(recordingFile, marks, bound);
            std::printf("%5d %5d %9.1f %9.0f %8.1f %6.2f %6d\n", round, bound, run.wallSeconds, run.peakMB, run.cpuSeconds,
                        run.load, run.filesWritten);
            std::fflush(stdout);
            // A new entry has a wall time of 0, which lets the first run in. The whole run is
            // kept, so the peak printed at the end belongs to the fastest run and is not the
            // lowest peak seen.
            auto& kept = best[bound];
            if (kept.wallSeconds == 0 || run.wallSeconds < kept.wallSeconds) kept = run;
        }
    std::printf("best of %d: ", rounds);
    for (const auto& [bound, run] : best)
        std::printf("bound %d %.1f s %.0f MB;  ", bound, run.wallSeconds, run.peakMB);
    // Checked first because best[0] would otherwise add an empty run. A ratio under 1 means the
    // bound was faster: 12 s against 15 s prints 0.80.
    if (best.count(0))
        for (const auto& [bound, run] : best)
            if (bound > 0) std::printf("\nbound %d / all at once: %.2f", bound, run.wallSeconds / best[0].wallSeconds);
    std::printf("\n");
    return 0;
}
