// KESTROUI.exe under wine, started from its installation folder as a player starts it, and
// seen from another program: one window titled "Vomicam", which a close ends with exit 0; and
// the game's stand-in, as the program sees it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "KESTROUI/app/CKESTROUIApp.h"
#include "protocol/RecorderMessages.h"
#include "platform/win32/ProcessProbes.h"
#include "platform/ui/UiProbes.h"
#include "platform/win32/Win32Desktop.h"
#include "tests/support/TempInstallation.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform_win32::probes::StartedProgram;

namespace {

constexpr std::uint32_t WM_CLOSE = 0x0010;

bool IsShown(ports::WindowId window) {
    return ui::probes::IsVisible(reinterpret_cast<ui::WindowHandle>(static_cast<std::uintptr_t>(window)));
}

class Win32InstalledProgram : public testing::Test {
protected:
    Win32InstalledProgram() {
        fs::copy_file(BuildDir() / "KESTROUI/app/KESTROUI.exe", installation.Root() / "KESTROUI.exe");
        fs::copy_file(BuildDir() / "platform/win32/vomicam-jobs.exe", installation.Root() / "vomicam-jobs.exe");
        fs::copy_file(SourceDir() / "KESTROUI/res/profiles/kestro.ini", installation.RecorderProfile());
    }

    // The main window once the program shows it. No recorder is installed here: its failure box
    // comes first and is closed as a player closes it (the main window, also titled after the
    // program until its start-up names it, is not shown yet then).
    std::optional<ports::WindowId> MainWindow(const StartedProgram& program) {
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < end) {
            if (const auto box = desktop.FindWindow(u"#32770", u"KESTROUI");
                box && desktop.WindowProcess(*box) == program.Id() && IsShown(*box))
                desktop.SendMessageTimeout(*box, WM_CLOSE, 0, 0, 5s);
            if (const auto window = desktop.FindInstallationWindow(u"", protocol::kMainWindowTitle)) return window;
            // A message the program sends to one of this test's windows is answered meanwhile.
            desktop.ServeOwnWindowsUntil([] { return false; }, 50ms);
        }
        return std::nullopt;
    }

    TempInstallation installation{TempInstallation::CurrentFolder::Enter};
    platform_win32::Win32Desktop desktop;
};

TEST_F(Win32InstalledProgram, ShowsOneWindowTitledVomicamThatAnotherProgramClosesWithExitZero) {
    StartedProgram program(installation.Root() / "KESTROUI.exe");
    ASSERT_TRUE(program.Started());
    const auto window = MainWindow(program);
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(desktop.WindowProcess(*window), program.Id());
    EXPECT_EQ(desktop.FindWindow(u"#32770", protocol::kMainWindowTitle), window) << "the main dialog itself";
    EXPECT_TRUE(fs::exists(installation.RuntimeFolder() / CKESTROUIApp::kInstanceLockFile));

    // A second start finds the first and leaves at once.
    StartedProgram second(installation.Root() / "KESTROUI.exe");
    EXPECT_EQ(second.WaitForExit(60s), std::optional<std::uint32_t>(0));
    EXPECT_EQ(desktop.FindWindow(u"", protocol::kMainWindowTitle), window);

    desktop.SendMessageTimeout(*window, WM_CLOSE, 0, 0, 30s);
    EXPECT_EQ(program.WaitForExit(60s), std::optional<std::uint32_t>(0));
    EXPECT_FALSE(desktop.FindWindow(u"", protocol::kMainWindowTitle).has_value());
}

// The help viewer and Explorer title their windows "Vomicam" too, and another installation's
// recorder owns a window of the recorder's class: none of them keeps the program from starting,
// and none is sent anything.
TEST_F(Win32InstalledProgram, StrangersWindowsTitledVomicamOrOfTheRecordersClassAreLeftAlone) {
    int strangersReceived = 0;
    const auto count = [&](std::uint32_t, std::uint64_t, std::uint64_t) { return std::int64_t{++strangersReceived}; };
    ASSERT_TRUE(desktop.RegisterWindow(u"HH Parent", protocol::kMainWindowTitle, count));
    ASSERT_TRUE(desktop.RegisterWindow(u"CabinetWClass", protocol::kMainWindowTitle, count));
    ASSERT_TRUE(desktop.RegisterWindow(protocol::kRecorderWindowClass, u"KestroSr", count));
    StartedProgram program(installation.Root() / "KESTROUI.exe");
    ASSERT_TRUE(program.Started());
    const auto window = MainWindow(program);
    ASSERT_TRUE(window.has_value()) << "the program starts";
    EXPECT_EQ(desktop.WindowProcess(*window), program.Id());
    desktop.SendMessageTimeout(*window, WM_CLOSE, 0, 0, 30s);
    desktop.ServeOwnWindowsUntil([&] { return program.WaitForExit(0ms).has_value(); }, 60s);
    EXPECT_EQ(program.WaitForExit(0ms), std::optional<std::uint32_t>(0));
    EXPECT_EQ(strangersReceived, 0);
}

// Enter is the OK command: the program ends and so does its recorder, which would otherwise
// go on observing every key with nobody to tell.
TEST_F(Win32InstalledProgram, EnterEndsTheProgramAndItsRecorder) {
    fs::copy_file(BuildDir() / "recorder/windows/KestroSr.exe", installation.Root() / "KestroSr.exe");
    fs::copy_file(BuildDir() / "recorder/obsapi/obsapi.dll", installation.Root() / "obsapi.dll");
    StartedProgram program(installation.Root() / "KESTROUI.exe");
    ASSERT_TRUE(program.Started());
    const auto window = MainWindow(program);
    ASSERT_TRUE(window.has_value());
    std::optional<ports::WindowId> recorder;
    ASSERT_TRUE(desktop.ServeOwnWindowsUntil(
        [&] { return (recorder = desktop.FindInstallationWindow(protocol::kRecorderWindowClass, u"")).has_value(); },
        30s));
    constexpr std::uint32_t WM_COMMAND = 0x0111, IDOK = 1;
    desktop.SendMessageTimeout(*window, WM_COMMAND, IDOK, 0, 30s);
    EXPECT_EQ(program.WaitForExit(60s), std::optional<std::uint32_t>(0));
    EXPECT_TRUE(desktop.ServeOwnWindowsUntil(
        [&] { return platform_win32::probes::ProgramsRunningFrom(installation.Root()).empty(); }, 30s))
        << "no recorder is left running";
}

TEST(Win32GameStandIn, ItsWindowIsFoundByTheGamesClassAndTitleUntilItIsClosed) {
    platform_win32::Win32Desktop desktop;
    StartedProgram game(BuildDir() / "outside/game/LoLGame.exe");
    ASSERT_TRUE(game.Started());
    std::optional<ports::WindowId> window;
    for (int i = 0; i < 600 && !window; ++i) {
        window = desktop.FindWindow(u"RiotWindowClass", u"League of Legends (TM) Client");
        if (!window) std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(desktop.WindowProcess(*window), game.Id());
    desktop.SendMessageTimeout(*window, WM_CLOSE, 0, 0, 10s);
    EXPECT_EQ(game.WaitForExit(30s), std::optional<std::uint32_t>(0));
    EXPECT_FALSE(desktop.FindWindow(u"RiotWindowClass", u"League of Legends (TM) Client").has_value());
}

TEST_F(Win32InstalledProgram, StartedFromAnotherFolderItSaysWhereToStartItAndEnds) {
    const fs::path elsewhere = NewTestFolder("elsewhere-");
    fs::current_path(elsewhere);
    StartedProgram program(installation.Root() / "KESTROUI.exe");
    ASSERT_TRUE(program.Started());
    std::optional<ports::WindowId> box;
    for (int i = 0; i < 600 && !box; ++i) {
        box = desktop.FindWindow(u"#32770", u"KESTROUI");
        if (!box) std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(box.has_value()) << "the box that names the installation folder";
    desktop.SendMessageTimeout(*box, WM_CLOSE, 0, 0, 5s);
    EXPECT_EQ(program.WaitForExit(60s), std::optional<std::uint32_t>(1));
    EXPECT_FALSE(desktop.FindWindow(u"", protocol::kMainWindowTitle).has_value());
    fs::current_path(installation.Root());
}

}  // namespace
