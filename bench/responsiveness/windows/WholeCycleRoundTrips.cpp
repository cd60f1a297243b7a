// whole-cycle-round-trips INSTALLATION GAME [MARKS]: the responsiveness benchmark under wine.
// KESTROUI.exe from its installation folder (timers twenty times faster, folders of this run's
// own), a client on another thread that sends the window titled "Vomicam" a message it does not
// use every 10 ms and times each round trip, and a player on this thread: the game's window,
// MARKS marks by the start hotkey pressed through the system's input (default 20), the game's
// end, the clips. Prints, per phase, the round trips, median, 99th percentile, worst and how many
// took over 16 ms (one frame at 60 Hz), and the wall time from the game's end to the last clip.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "PlayReport.h"
#include "platform/profile/Utf8Path.h"
#include "platform/ui/UiProbes.h"
#include "platform/win32/ProcessProbes.h"
#include "platform/win32/Win32Desktop.h"
#include "tests/support/Mp4Samples.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::uint32_t WM_CLOSE = 0x0010, WM_USER = 0x0400;

// The round trips of each phase, in the order the phases came.
class Trips {
public:
    // A round trip counts for the phase that is current when its answer arrives, so one that spans
    // a change goes to the new phase.
    void Enter(const std::string& phase) {
        std::lock_guard lock(m_lock);
        m_phase = phase;
    }
    void Add(double ms) {
        std::lock_guard lock(m_lock);
        // The map sorts by name, so m_order keeps the order of arrival. A phase enters it with its
        // first round trip; one without any is not printed, and Print never meets an empty list.
        if (!m_trips.count(m_phase)) m_order.push_back(m_phase);
        m_trips[m_phase].push_back(ms);
    }
    void Print() {
        std::lock_guard lock(m_lock);
        std::printf("%-24s %8s %10s %10s %10s %8s\n", "phase", "trips", "median ms", "p99 ms", "worst ms", ">16 ms");
        for (const auto& phase : m_order) {
            auto sorted = m_trips[phase];
            std::sort(sorted.begin(), sorted.end());
            // Nearest rank, rounded: with 200 round trips the median is index 0.5 * 199 + 0.5 =
            // 100, and the 99th percentile is 197.51 cut to 197.
            const auto at = [&](double share) {
                return sorted[std::min(sorted.size() - 1,
                                       static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5))];
            };
            const auto over = std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > 16.0; });
            std::printf("%-24s %8zu %10.2f %10.2f %10.2f %8ld\n", phase.c_str(), sorted.size(), at(0.5), at(0.99),
                        sorted.back(), static_cast<long>(over));
        }
    }

private:
    // The client thread adds round trips while the main thread changes phases.
    std::mutex m_lock;
    std::string m_phase = "start-up";
    std::vector<std::string> m_order;
    std::map<std::string, std::vector<double>> m_trips;
};

// Tests the condition before the deadline, so something already true succeeds even with no time
// left. Results are up to about 100 ms late, which also bounds how exact the measured cut time is.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// A folder that cannot be opened gives an empty set instead of an exception, so it can be polled
// before it exists.
std::set<fs::path> Videos(const fs::path& folder) {
    std::set<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".mp4") found.insert(entry.path());
    return found;
}

// Returns the exit code, so a caller can report and return in one expression.
int Fail(const char* why) {
    std::fprintf(stderr, "whole-cycle-round-trips: %s\n", why);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: whole-cycle-round-trips INSTALLATION GAME [MARKS]\n");
        return 2;
    }
    const fs::path installation = text::PathOfUtf8(argv[1]), game = text::PathOfUtf8(argv[2]);
    const int marks = argc == 4 ? std::atoi(argv[3]) : 20;
    const char* drive = std::getenv("VOMICAM_SYSTEM_DRIVE");
    if (!drive || marks < 1) return Fail("VOMICAM_SYSTEM_DRIVE names this run's system drive; MARKS is at least 1");
    const fs::path saveFolder = text::PathOfUtf8(drive) / "kestroTemp";
    // Both paths are used again after this change of directory, so they should be given as
    // absolute paths.
    fs::current_path(installation);

    Trips trips;
    std::atomic<bool> stop{false};
    // The client has a desktop object of its own and shares only trips and stop with the main
    // thread.
    std::thread client([&] {
        platform_win32::Win32Desktop desktop;
        constexpr auto kPeriod = 10ms;
        for (auto next = Clock::now(); !stop; next += kPeriod) {
            std::this_thread::sleep_until(next);
            const auto window = desktop.FindWindow(u"#32770", u"Vomicam");
            if (!window) continue;
            const auto sent = Clock::now();
            // A send that fails or is not answered in time adds no round trip.
            if (!desktop.SendMessageTimeout(*window, WM_USER + 999, 0, 0, 30s)) continue;
            trips.Add(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            if (Clock::now() > next + kPeriod) next = Clock::now();  // a long trip does not cause a burst
        }
    });
    // From here on every return goes through finish: destroying a thread that was not joined would
    // terminate the program. Joining before printing also lets the last round trip in.
    const auto finish = [&](int code) {
        stop = true;
        client.join();
        trips.Print();
        return code;
    };

    platform_win32::Win32Desktop desktop;
    platform_win32::probes::StartedProgram program(installation / "KESTROUI.exe");
    if (!WaitUntil([&] { return desktop.FindWindow(u"#32770", u"Vomicam").has_value(); }, 120s))
        return finish(Fail("the program's window never appeared"));
    // These three seconds still count as start-up; the next three measure the idle window.
    std::this_thread::sleep_for(3s);
    trips.Enter("before the game");
    std::this_thread::sleep_for(3s);

    trips.Enter("game and marks");
    // Videos already in the folder, so that only a new one is taken for this game's recording.
    const auto before = Videos(saveFolder);
    platform_win32::probes::StartedProgram played(game);
    fs::path recording;
    if (!WaitUntil(
            [&] {
                for (const auto& video : Videos(saveFolder))
                    if (!before.count(video)) recording = video;
                return !recording.empty();
            },
            120s))
        return finish(Fail("no recording appeared"));
    const auto recordingSeen = Clock::now();
    for (int i = 0; i < marks; ++i) {
        // Each press has a fixed time after the recording was seen, so delays do not add up: 28 s,
        // 31 s, and 85 s for the twentieth.
        std::this_thread::sleep_until(recordingSeen + std::chrono::seconds(28 + 3 * i));
        ui::probes::InputPress('1');
    }
    // Six seconds after the last mark; with 20 marks that is 91 s.
    std::this_thread::sleep_until(recordingSeen + std::chrono::seconds(28 + 3 * marks + 3));
    if (const auto window = desktop.FindWindow(u"RiotWindowClass", u""))
        desktop.SendMessageTimeout(*window, WM_CLOSE, 0, 0, 10s);
    played.WaitForExit(30s);
    // Taken after the game has exited or the 30 s wait is over, and the start of the cut time.
    const auto gameEnded = Clock::now();

    trips.Enter("cuts after the game");
    const auto base = player::RecordingBase(recording);
    std::size_t clips = 0;
    const bool cut = WaitUntil(
        [&] {
            // The test runs many times, so the count starts again each time. A clip counts once it
            // belongs to this recording, has video frames and has its .JPG beside it.
            clips = 0;
            for (const auto& video : Videos(saveFolder))
                clips += player::IsClipOf(video.filename().string(), base) && Mp4VideoFrames(video) &&
                         fs::exists(fs::path(video).replace_extension(".JPG"));
            return clips >= static_cast<std::size_t>(marks);
        },
        900s);
    // After a timeout this is roughly the 900 s limit, not a finished cut.
    const double cutSeconds = std::chrono::duration<double>(Clock::now() - gameEnded).count();
    trips.Enter("after the cuts");
    std::this_thread::sleep_for(5s);
    if (const auto window = desktop.FindWindow(u"#32770", u"Vomicam"))
        desktop.SendMessageTimeout(*window, WM_CLOSE, 0, 0, 30s);
    program.WaitForExit(60s);
    // The client keeps running until the program has been asked to close and waited for, so round
    // trips during closing count as "after the cuts".
    const int code = finish(cut ? 0 : Fail("not every clip was cut"));
    std::printf("From the game's end to the last of %zu clips: %.1f s\n", clips, cutSeconds);
    return code;
}
