// The player's path on Linux: Vomicam installed into a fresh home, its desktop entry put there
// by its own script, and the program started as the desktop starts the entry (its Exec in its
// Path) with only what a desktop session sets: no VOMICAM_* variable, no folder of Vomicam's made
// beforehand, the session's runtime folder and an X display of our own. A game with one mark,
// pressed on the keyboard, is played in real time: the recording starts a minute after the
// game's window opens.
#include <X11/keysym.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include "platform/linux/LinuxDesktop.h"
#include "tests/support/RealProcesses.h"
#include "tests/support/TempInstallation.h"
#include "tests/support/VirtualDisplay.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t WM_CLOSE = 16;
// Both offsets count from the moment the recording's file is first seen, not from the game's
// start. A clip starts 26 s before its mark, so a mark at 28 s has a clip beginning about 2 s into
// the recording; a mark much earlier would reach back before its first frame.
constexpr auto kMarkAt = 28s, kGameEndsAt = 34s;

// The first line that begins with the key and "=" wins, whatever group it stands in, and its value
// comes back raw, with any quotes kept. A missing file or key gives an empty string.
std::string EntryValue(const fs::path& entry, const std::string& key) {
    std::ifstream in(entry);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return {};
}

std::vector<fs::path> Videos(const fs::path& folder) {
    std::vector<fs::path> found;
    // With the error code, a folder that does not exist yet reads as empty instead of throwing, so
    // callers can poll before the program makes it.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".mp4") found.push_back(entry.path());
    return found;
}

class PlayersPath : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.Running());
        ASSERT_TRUE(fs::create_directory(home));
        // The mode leaves the folder to its owner alone, as a session's runtime folder must be.
        ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0) << "the session's runtime folder";
        const std::string displayName = std::getenv("DISPLAY");
        // This is the whole environment of the started programs: nothing is inherited from the
        // test's own.
        session = {"HOME=" + home.string(), "USER=player", "LOGNAME=player", "SHELL=/bin/sh",
                   "PATH=/usr/local/bin:/usr/bin:/bin", "LANG=C.UTF-8", "DISPLAY=" + displayName,
                   "XDG_RUNTIME_DIR=" + runtime.string(), "XDG_SESSION_TYPE=x11"};
        // The pointers lead into the strings of session, so session must not change from here on;
        // the null after them ends the list.
        for (auto& entry : session) sessionPointers.push_back(entry.data());
        sessionPointers.push_back(nullptr);
    }
    void TearDown() override {
        // Only processes not yet reaped are still listed, so no reused process id is killed here.
        for (pid_t pid : started) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        // The recorder and other processes the program started itself are not in the list; they
        // are found by their working folder.
        for (int pid : ProcessesWorkingIn(folder)) ::kill(pid, SIGKILL);
        if (HasFailure()) {
            std::ifstream log(root / "program.log");
            std::cerr << "program.log:\n" << log.rdbuf() << "\n";
        }
    }
    // Runs a program of the session in the current folder.
    pid_t Start(const fs::path& program) {
        const pid_t pid = StartLogged(program, root / "program.log", sessionPointers.data());
        EXPECT_GT(pid, 0);
        started.push_back(pid);
        return pid;
    }
    // On a timeout the process stays listed for TearDown. A death by signal gives 128 plus its
    // number, so SIGKILL (9) reads as 137 and cannot pass for a clean exit.
    std::optional<int> ExitOf(pid_t pid, std::chrono::milliseconds timeout) {
        int status = 0;
        if (!WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, timeout)) return std::nullopt;
        std::erase(started, pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Members are initialised in this order, and each path is built from one above it.
    const fs::path root = NewTestFolder("player-");
    const fs::path home = root / "home";
    const fs::path runtime = root / "run";
    const fs::path folder = home / "Vomicam";
    VirtualDisplay display{"800x600x24"};
    std::vector<std::string> session;
    std::vector<char*> sessionPointers;
    std::vector<pid_t> started;
};

TEST_F(PlayersPath, InstalledAndStartedFromItsDesktopEntryItRecordsAMarkIntoAClipAndItsCloseEndsEverything) {
    ASSERT_EQ(RunAndWait({"cmake", "--install", BuildDir().string(), "--prefix", folder.string()}), 0);
    fs::current_path(folder);
    ASSERT_EQ(ExitOf(Start(folder / "install-desktop-entry.sh"), 30s), 0);
    const fs::path entry = home / ".local/share/applications/vomicam.desktop";
    ASSERT_TRUE(fs::exists(entry)) << "the entry goes where the desktop looks";
    const fs::path path = EntryValue(entry, "Path");
    // The quotes are part of the expected value, since EntryValue does not strip them.
    ASSERT_EQ(EntryValue(entry, "Exec"), "\"" + (path / "KESTROUI").string() + "\"");
    ASSERT_TRUE(fs::equivalent(path, folder));

    // As the desktop starts the entry: its Exec, in its Path.
    fs::current_path(path);
    const pid_t program = Start(path / "KESTROUI");
    const fs::path desktopFolder = runtime / "vomicam";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(desktopFolder); }, 30s)) << "the program makes its own folders";
    const auto desktop = platform_linux::LinuxDesktop::Open(desktopFolder);
    ASSERT_TRUE(desktop);
    std::optional<ports::WindowId> main;
    // The predicate also keeps the window's id, which the second start is compared with and the
    // final close is sent to.
    ASSERT_TRUE(WaitUntil([&] { return (main = desktop->FindWindow(u"", u"Vomicam")).has_value(); }, 60s))
        << "the window appears";
    ASSERT_TRUE(WaitUntil([&] { return desktop->FindWindow(u"OBSWindowClass", u"").has_value(); }, 30s))
        << "its recorder runs";
    // The earlier lookups ask the program's own desktop folder; this one asks the X display.
    ASSERT_TRUE(WaitUntil([&] { return display.HasWindowTitled("Vomicam"); }, 30s)) << "on the player's screen";

    const pid_t second = Start(path / "KESTROUI");
    EXPECT_EQ(ExitOf(second, 30s), 0) << "a second start leaves";
    EXPECT_EQ(desktop->FindWindow(u"", u"Vomicam"), main);

    // The game is started outside the installation folder so that it does not count among the
    // processes working there.
    fs::current_path(root);
    const pid_t game = Start(BuildDir() / "outside/game/LoLGame");
    const fs::path saveFolder = home / "kestroTemp";
    fs::path recording;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto videos = Videos(saveFolder);
            // No mark has been made yet, so the first video to appear is taken as the recording.
            if (!videos.empty()) recording = videos.front();
            return !recording.empty();
        },
        150s))
        << "the recording starts a minute after the game's window";
    const auto recordingSeen = std::chrono::steady_clock::now();
    // Waiting for absolute times keeps a slow key press from moving the game's end, which stays 6
    // s after the mark's planned time.
    std::this_thread::sleep_until(recordingSeen + kMarkAt);
    ASSERT_TRUE(display.PressKey(XK_1)) << "the start hotkey, on the keyboard";
    std::this_thread::sleep_until(recordingSeen + kGameEndsAt);
    const auto gameWindow = desktop->FindWindow(u"RiotWindowClass", u"");
    ASSERT_TRUE(gameWindow.has_value());
    desktop->SendMessage(*gameWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitOf(game, 30s), 0);

    fs::path clip;
    ASSERT_TRUE(WaitUntil(
        [&] {
            // A video counts as the clip only when it is not the recording, its picture lies
            // beside it and its frames can be counted; until then the wait goes on.
            for (const auto& video : Videos(saveFolder))
                if (video != recording && fs::exists(fs::path(video).replace_extension(".JPG")) && FrameCount(video))
                    clip = video;
            return !clip.empty();
        },
        180s))
        << "the mark's clip and picture are cut";
    EXPECT_EQ(FrameCount(clip), 845);

    desktop->SendMessage(*main, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitOf(program, 60s), 0);
    // ExitOf has reaped the program alone; what it started is no child of this test, so its end is
    // seen by polling the folder.
    EXPECT_TRUE(WaitUntil([&] { return ProcessesWorkingIn(folder).empty(); }, 60s))
        << "the close ends the program, its recorder and everything they started";
}

}  // namespace
