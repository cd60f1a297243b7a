/*
 * Plays one game against the running program and reports what came of it. PlayOneGame starts the
 * game as a child process, takes the new video in the save folder for its recording, presses the
 * hotkey at set moments, closes the game and polls until the clips are finished. The frame numbers
 * are then read from the clips and pictures through ffmpeg and the band, and ReckonMoments sets
 * the expected ones beside them. Steady time paces the steps, while wall-clock seconds go into the
 * report.
 */
#include "ScriptedPlayer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "FrameBand.h"
#include "tests/support/RealProcesses.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace player {

namespace {

// The message on which the game's window handler ends the game.
constexpr std::uint32_t WM_CLOSE = 16;

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Sleeps until just after a wall-clock second begins, at or after the moment: the press then has
// the whole second to reach the program, which reads the clock only after it arrives, so the
// second a mark is stored in is the second it was asked in.
void SleepUntilStartOfSecond(std::chrono::steady_clock::time_point moment) {
    std::this_thread::sleep_until(moment);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto intoSecond = now - std::chrono::duration_cast<std::chrono::seconds>(now);
    // At 0.30 s into a second this sleeps 0.72 s. The extra 20 ms keeps the wake-up past the
    // boundary, so Now() gives the new second.
    std::this_thread::sleep_for(1s - intoSecond + 20ms);
}

// Starts a child with this process's environment and an empty standard input; -1 when it cannot be
// started. posix_spawn does not search PATH, so the first argument must be a path. The pointers
// borrow from argv, which outlives the call.
pid_t Start(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    for (const auto& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    // A child ended by a signal has no exit code and comes out as -1, which callers testing for 0
    // take as failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::set<fs::path> Videos(const fs::path& folder) {
    std::set<fs::path> found;
    // With the error code, a folder that cannot be opened gives an empty set instead of an
    // exception, so polling can go on.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".mp4") found.insert(entry.path());
    return found;
}

// Whether ffmpeg has finished the video: it writes the index (the "moov" box) last, so the
// top-level boxes, walked by their sizes, end with it exactly at the end of the file. Cheap
// enough to ask again and again while the cuts go on.
bool EndsWithIndex(const fs::path& video) {
    std::error_code error;
    const std::uint64_t size = fs::file_size(video, error);
    if (error) return false;
    std::ifstream in(video, std::ios::binary);
    std::uint64_t at = 0;
    std::string type;
    while (at < size) {
        unsigned char head[16];
        // Seeks from the file's start for each box, since the header read before it took 8 or 16
        // bytes.
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(head), 8)) return false;
        std::uint64_t box = 0;
        // Sizes are big-endian and count the header too: bytes 0, 0, 0, 32 mean the next box
        // starts 32 bytes on.
        for (int i = 0; i < 4; ++i) box = box << 8 | head[i];
        if (box == 1) {  // a 64-bit size follows the type
            if (!in.read(reinterpret_cast<char*>(head + 8), 8)) return false;
            box = 0;
            for (int i = 8; i < 16; ++i) box = box << 8 | head[i];
        }
        if (box < 8) return false;  // 0: runs to the end of a file still being written
        type.assign(reinterpret_cast<const char*>(head + 4), 4);
        at += box;
    }
    // A box reaching past the end leaves at greater than size, so a cut-off file fails here; an
    // empty file fails on the type.
    return at == size && type == "moov";
}

// Adds the clips cut from that recording that have been finished since, with their pictures
// (ffprobe confirms the frame count in the header). A clip found finished is not looked at again.
void AddFinishedClips(const fs::path& folder, const std::string& base, std::set<fs::path>& finished) {
    for (const auto& video : Videos(folder)) {
        // The cheap tests come first, so ffprobe is started only for a clip of this recording that
        // has its index and its picture.
        if (finished.count(video) || !IsClipOf(video.filename().string(), base) || !EndsWithIndex(video) ||
            !fs::exists(fs::path(video).replace_extension(".JPG")))
            continue;
        std::string frames;
        if (RunAndWait({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=nb_frames", "-of",
                        "csv=p=0", video.string()},
                       &frames) == 0 &&
            !frames.empty())
            finished.insert(video);
    }
}

// Serves clips and still pictures alike, since ffmpeg decodes a first frame from both.
std::optional<long> FrameNumberOf(const fs::path& file) {
    const auto picture = FirstFrame(file);
    if (!picture) return std::nullopt;
    return frameband::Read(picture->pixels, picture->width, picture->height);
}

}  // namespace

// The raw output carries no dimensions, so they are asked for separately. Gray gives one byte per
// pixel, row by row, the layout frameband::Read expects.
std::optional<GrayPicture> FirstFrame(const fs::path& file) {
    const auto size = PictureSize(file);
    if (!size) return std::nullopt;
    GrayPicture picture;
    picture.width = size->first;
    picture.height = size->second;
    if (RunAndWait({"ffmpeg", "-nostdin", "-v", "error", "-i", file.string(), "-frames:v", "1", "-f", "rawvideo",
                    "-pix_fmt", "gray", "-"},
                   &picture.pixels) != 0)
        return std::nullopt;
    return picture;
}

bool WaitForProgram(ports::Desktop& desktop, std::chrono::seconds patience) {
    return WaitUntil(
        [&] {
            const auto window = desktop.FindWindow(u"", u"Vomicam");
            // Finding the window is not enough: the program must also answer a message, which
            // shows that it is serving its window.
            return window && desktop.SendMessage(*window, 0, 0, 0).has_value();
        },
        std::chrono::duration_cast<std::chrono::milliseconds>(patience));
}

PlayReport PlayOneGame(ports::Desktop& desktop, const PlayOptions& options, std::ostream& log) {
    PlayReport report;
    const auto patience = std::chrono::duration_cast<std::chrono::milliseconds>(options.patience);
    const auto fail = [&](const std::string& why) {
        report.failure = why;
        log << "player: " << why << "\n";
        return report;
    };

    if (!WaitForProgram(desktop, options.patience)) return fail("the program's window never answered");
    log << "player: the program's window is up\n";

    // Must be taken before the game starts; otherwise a recording that appears quickly would count
    // as an old video and never be found.
    const auto before = Videos(options.saveFolder);
    const pid_t game = Start({options.game.string()});
    if (game < 0) return fail("cannot start the game " + options.game.string());
    if (!WaitUntil([&] { return desktop.FindWindow(u"RiotWindowClass", u"").has_value(); }, 30s)) {
        ::kill(game, SIGTERM);
        Wait(game);
        return fail("the game window never appeared");
    }
    log << "player: the game window is open\n";

    WaitUntil(
        [&] {
            // Should several new videos be there, the last in path order is kept.
            for (const auto& video : Videos(options.saveFolder))
                if (!before.count(video)) report.recording = video;
            return !report.recording.empty();
        },
        patience);
    // The same instant on two clocks: the steady one schedules marks and the game's end, the
    // wall-clock one is what the marks are compared with.
    const auto recordingSeen = std::chrono::steady_clock::now();
    report.recordingSeenAt = Now();
    if (report.recording.empty()) {
        desktop.SendMessage(*desktop.FindWindow(u"RiotWindowClass", u""), WM_CLOSE, 0, 0);
        Wait(game);
        return fail("no recording appeared in the save folder");
    }
    log << "player: recording " << report.recording.filename().string() << "\n";

    for (int i = 0; i < options.marks; ++i) {
        SleepUntilStartOfSecond(recordingSeen + std::chrono::seconds(options.firstMarkAt + i * options.markSpacing));
        // Read before the press, right after the second began, so the time the press takes does
        // not move the stored mark.
        const std::int64_t second = Now();
        const int pressed = Wait(Start({"./KestroSr", "--press-hotkey"}));
        if (pressed != 0) return fail("the recorder did not take the hotkey press");
        report.marks.push_back(second);
        log << "player: mark " << i + 1 << " at " << second - report.recordingSeenAt << " s of recording\n";
    }

    // Counted from the recording's appearance, like the marks; if the marks ran past this moment,
    // the game is closed at once.
    std::this_thread::sleep_until(recordingSeen + std::chrono::seconds(options.gameEndsAt));
    if (const auto window = desktop.FindWindow(u"RiotWindowClass", u"")) desktop.SendMessage(*window, WM_CLOSE, 0, 0);
    Wait(game);
    const auto gameEnded = std::chrono::steady_clock::now();
    log << "player: the game ended\n";

    const std::string base = RecordingBase(report.recording);
    // Kept across polls, so a clip once confirmed is not probed again. As a set it also hands the
    // clips on in path order, the order in which ReckonMoments pairs them with the marks.
    std::set<fs::path> clips;
    if (!WaitUntil(
            [&] {
                AddFinishedClips(options.saveFolder, base, clips);
                return static_cast<int>(clips.size()) >= options.marks;
            },
            patience))
        return fail("only " + std::to_string(clips.size()) + " of " + std::to_string(options.marks) + " clips were cut");
    // Measured when the poll noticed the last clip, so it includes the polling delay and the
    // ffprobe runs.
    report.gameEndToLastClip = std::chrono::duration<double>(std::chrono::steady_clock::now() - gameEnded).count();
    log << "player: " << clips.size() << " clips cut\n";

    for (const auto& clip : clips) {
        ClipReport entry;
        entry.clip = clip;
        entry.frames = FrameCount(clip);
        const fs::path picture = fs::path(clip).replace_extension(".JPG");
        entry.pictureSize = PictureSize(picture);
        entry.firstFrame = FrameNumberOf(clip);
        entry.pictureFrame = FrameNumberOf(picture);
        report.clips.push_back(entry);
    }
    // Only now, because it reads the firstFrame values gathered in the loop above.
    ReckonMoments(report);
    return report;
}

}  // namespace player
