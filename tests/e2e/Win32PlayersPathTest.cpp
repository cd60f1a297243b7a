// The player's path on Windows: a fresh wine prefix (tests/support/fresh-prefix.sh) in which
// nothing of Vomicam's exists, no VOMICAM_* variable set and no folder made beforehand. The
// installer runs silently into its default folder, the program is started through its Start-menu
// shortcut as the shell starts it, and a game with one mark, pressed on the keyboard, is played
// in real time: the recording starts a minute after the game's window opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/ui/UiProbes.h"
#include "platform/win32/ProcessProbes.h"
#include "platform/win32/Win32Desktop.h"
#include "tests/support/Mp4Samples.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
namespace probes = platform_win32::probes;

namespace {

// Installs, starts, uses and closes the program as one chain in which each step needs the one
// before it: setup, shortcut, main window, recorder process, game, recording, mark, clip, close.
// The fixture holds the folders where the installation and the videos are expected and finds the
// main window. Progress is judged from outside, by windows, running processes and files in the
// save folder, mostly polled through WaitUntil. What still runs from the installation folder at
// the end is ended in TearDown.
constexpr std::uint32_t WM_CLOSE = 0x0010;
// Both count from the moment the recording file is first seen, so the game is closed 6 s after the
// mark.
constexpr auto kMarkAt = 28s, kGameEndsAt = 34s;

// The condition is tested before the clock, so it runs at least once, and a slow condition can
// carry the wait past the timeout.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(200ms);
    }
    return true;
}

// With the error_code form a folder that does not exist yet gives an empty list instead of an
// exception, so this can be polled before the first recording.
std::vector<fs::path> Videos(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".mp4") found.push_back(entry.path());
    return found;
}

int Running(const fs::path& folder, std::u16string_view name) {
    int count = 0;
    for (const auto& program : probes::ProgramsRunningFrom(folder)) count += program.name == name;
    return count;
}

// The name is widened char by char, which suits plain ASCII names only. The value is read wide, so
// a path keeps its non-ASCII characters. An unset variable gives an empty path.
fs::path Argument(const char* name) {
    const wchar_t* value = _wgetenv(std::wstring(name, name + std::char_traits<char>::length(name)).c_str());
    return value ? fs::path(value) : fs::path();
}

class Win32PlayersPath : public testing::Test {
protected:
    // This also runs after a failed ASSERT, when the program and its recorder may still be up.
    void TearDown() override {
        for (const auto& left : probes::ProgramsRunningFrom(folder)) probes::End(left.id);
    }

    std::optional<ports::WindowId> MainWindow() {
        std::optional<ports::WindowId> window;
        WaitUntil([&] { return (window = desktop.FindWindow(u"#32770", u"Vomicam")).has_value(); }, 60s);
        return window;
    }

    const fs::path folder = probes::LocalApplicationData() / "Programs" / "Vomicam";
    const fs::path saveFolder = fs::path(L"C:\\kestroTemp");
    platform_win32::Win32Desktop desktop;
};

TEST_F(Win32PlayersPath, InstalledAndStartedFromItsShortcutItRecordsAMarkIntoAClipAndItsCloseEndsEverything) {
    const fs::path setup = Argument("PLAYERS_PATH_SETUP"), game = Argument("PLAYERS_PATH_GAME");
    ASSERT_FALSE(fs::exists(probes::LocalApplicationData() / "Vomicam")) << "a fresh prefix";
    // The whole-cycle test shortens the timers with VOMICAM_TIMER_SCALE; here it must be unset for
    // the real minute before the recording to be waited out.
    for (const wchar_t* variable : {L"VOMICAM_RUNTIME_DIR", L"VOMICAM_DATA_DIR", L"VOMICAM_TIMER_SCALE"})
        ASSERT_EQ(_wgetenv(variable), nullptr) << "nothing set for the program";

    // No /D= is passed, so the installer chooses the folder itself, and the shortcut's target
    // below shows which one it chose.
    probes::StartedProgram installer(setup, u"/S");
    ASSERT_EQ(installer.WaitForExit(180s), std::optional<std::uint32_t>(0));
    const fs::path link = probes::StartMenuPrograms() / "Vomicam" / "Vomicam.lnk";
    const auto shortcut = probes::ReadShortcut(link);
    ASSERT_TRUE(shortcut.has_value());
    ASSERT_TRUE(fs::equivalent(shortcut->target, folder / "KESTROUI.exe")) << "the default folder";

    ASSERT_TRUE(probes::OpenAsTheShellDoes(link));
    const auto main = MainWindow();
    ASSERT_TRUE(main.has_value()) << "the window appears; a box instead: "
                                  << desktop.FindWindow(u"#32770", u"KESTROUI").has_value();
    ASSERT_TRUE(WaitUntil([&] { return Running(folder, u"KestroSr.exe") == 1; }, 30s)) << "its recorder runs";

    ASSERT_TRUE(probes::OpenAsTheShellDoes(link));
    // Right after the shortcut is opened the second process may not exist yet and the count is
    // still 1. Without this pause the wait below could succeed before the second start had begun.
    std::this_thread::sleep_for(3s);
    EXPECT_TRUE(WaitUntil([&] { return Running(folder, u"KESTROUI.exe") == 1; }, 30s)) << "a second start leaves";
    EXPECT_EQ(desktop.FindWindow(u"#32770", u"Vomicam"), main);

    probes::StartedProgram lol(game);
    ASSERT_TRUE(lol.Started());
    fs::path recording;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto videos = Videos(saveFolder);
            if (!videos.empty()) recording = videos.front();
            return !recording.empty();
        },
        150s))
        << "the recording starts a minute after the game's window";
    const auto recordingSeen = std::chrono::steady_clock::now();
    std::this_thread::sleep_until(recordingSeen + kMarkAt);
    ASSERT_TRUE(ui::probes::InputPress('1')) << "the start hotkey as the keyboard presses it";
    std::this_thread::sleep_until(recordingSeen + kGameEndsAt);
    const auto gameWindow = desktop.FindWindow(u"RiotWindowClass", u"");
    ASSERT_TRUE(gameWindow.has_value());
    desktop.SendMessageTimeout(*gameWindow, WM_CLOSE, 0, 0, 10s);
    EXPECT_EQ(lol.WaitForExit(30s), std::optional<std::uint32_t>(0));

    fs::path clip;
    ASSERT_TRUE(WaitUntil(
        [&] {
            // A new .mp4 can appear before it is complete, so it counts as the clip only once its
            // frames can be counted and a .JPG of the same stem lies beside it. The path is copied
            // because replace_extension changes it in place.
            for (const auto& video : Videos(saveFolder))
                if (video != recording && Mp4VideoFrames(video) && fs::exists(fs::path(video).replace_extension(".JPG")))
                    clip = video;
            return !clip.empty();
        },
        180s))
        << "the mark's clip and picture are cut";
    EXPECT_EQ(Mp4VideoFrames(clip), 845);

    desktop.SendMessageTimeout(*main, WM_CLOSE, 0, 0, 30s);
    EXPECT_TRUE(WaitUntil([&] { return probes::ProgramsRunningFrom(folder).empty(); }, 60s))
        << "the close ends the program, its recorder and everything they started";
}

}  // namespace
