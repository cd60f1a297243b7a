// KestroSr.exe under wine, as the main program sees it: its window, a recording made by
// ffmpeg.exe and held against deletion while it is written, the notices sent to the window
// titled "Vomicam", marks from the start hotkey pressed through the system's input (observed,
// never taken from the focused window), its plug-in's dialog, and its end.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "KestroSrMessages.h"
#include "Win32RecorderFixture.h"
#include "protocol/StorableKeys.h"
#include "platform/profile/Utf16.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiProbes.h"
#include "platform/ui/Win32MessageBox.h"
#include "tests/support/Mp4Samples.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform_win32::probes::StartedProgram;

namespace {

TEST_F(Win32Recorder, RecordsThroughFfmpegHoldsTheFileWhileWritingAndEndsOnAClose) {
    StartedProgram recorder(installation.Root() / "KestroSr.exe");
    ASSERT_TRUE(recorder.Started());
    const auto window = RecorderWindow();
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(desktop.WindowProcess(*window), recorder.Id());

    Send(*window, protocol::WM_RECORDER_START);
    ASSERT_TRUE(AwaitNotice(protocol::WM_RECORDER_STARTED)) << "frames reached the file";
    const auto files = Recordings();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files.front().filename().u8string().ends_with(u8"-tmp.mp4"));
    std::error_code error;
    EXPECT_FALSE(fs::remove(files.front(), error)) << "the file being written cannot be deleted";
    EXPECT_TRUE(fs::exists(files.front()));

    desktop.ServeOwnWindowsUntil([] { return false; }, 2s);
    Send(*window, protocol::WM_RECORDER_STOP);
    const auto stamp = AwaitNotice(protocol::WM_RECORDER_FINISHED);
    ASSERT_TRUE(stamp.has_value());
    EXPECT_GT(*stamp, 0u);
    EXPECT_GE(Mp4VideoFrames(files.front()).value_or(0), 30) << "a complete file of two seconds and more";
    EXPECT_TRUE(fs::remove(files.front(), error)) << "released once complete";

    // A recording running at the close is completed first, and its notice still goes out.
    Send(*window, protocol::WM_RECORDER_START);
    ASSERT_TRUE(AwaitNotice(protocol::WM_RECORDER_STARTED, 2));
    desktop.SendMessageTimeout(*window, WM_CLOSE, 0, 0, 30s);
    EXPECT_TRUE(AwaitNotice(protocol::WM_RECORDER_FINISHED, 2));
    EXPECT_EQ(recorder.WaitForExit(30s), std::optional<std::uint32_t>(0));
    ASSERT_EQ(Recordings().size(), 1u);
    EXPECT_GT(Mp4VideoFrames(Recordings().front()).value_or(0), 0);
}

TEST_F(Win32Recorder, ItsFfmpegGoesWithItWhenItIsKilled) {
    StartedProgram recorder(installation.Root() / "KestroSr.exe");
    const auto window = RecorderWindow();
    ASSERT_TRUE(window.has_value());
    Send(*window, protocol::WM_RECORDER_START);
    ASSERT_TRUE(AwaitNotice(protocol::WM_RECORDER_STARTED));
    const auto ffmpegRuns = [&] {
        for (const auto& program : platform_win32::probes::ProgramsRunningFrom(installation.Root()))
            if (program.name == u"ffmpeg.exe") return true;
        return false;
    };
    ASSERT_TRUE(ffmpegRuns());
    platform_win32::probes::End(recorder.Id());
    EXPECT_TRUE(desktop.ServeOwnWindowsUntil([&] { return !ffmpegRuns(); }, 10s)) << "no ffmpeg outlives its recorder";
}

TEST_F(Win32Recorder, EveryStorableHotkeyMarksWhenPressedThroughTheSystemsInput) {
    StartedProgram recorder(installation.Root() / "KestroSr.exe");
    const auto window = RecorderWindow();
    ASSERT_TRUE(window.has_value());
    for (const auto& key : protocol::StorableKeys()) {
        SCOPED_TRACE(key.name);
        SetProfile(u"StartStreamHotkey", text::FromUtf8(std::to_string(key.code)));
        Send(*window, protocol::WM_RECORDER_SETTINGS_CHANGED);
        const auto before = Marks();
        ASSERT_TRUE(ui::probes::InputPress(static_cast<unsigned>(key.code)));
        EXPECT_TRUE(AwaitNotice(protocol::WM_RECORDER_MARK, before + 1, 10s)) << "the press marks";
        desktop.ServeOwnWindowsUntil([] { return false; }, 100ms);
        EXPECT_EQ(Marks(), before + 1) << "once";
    }
    // Another key marks nothing.
    SetProfile(u"StartStreamHotkey", u"49");
    Send(*window, protocol::WM_RECORDER_SETTINGS_CHANGED);
    const auto before = Marks();
    ASSERT_TRUE(ui::probes::InputPress('2'));
    desktop.ServeOwnWindowsUntil([] { return false; }, 500ms);
    EXPECT_EQ(Marks(), before);
    desktop.SendMessageTimeout(*window, WM_CLOSE, 0, 0, 30s);
    EXPECT_EQ(recorder.WaitForExit(30s), std::optional<std::uint32_t>(0));
}

TEST_F(Win32Recorder, TheHotkeyStillReachesTheFocusedWindow) {
    SetProfile(u"StartStreamHotkey", u"65");
    StartedProgram recorder(installation.Root() / "KestroSr.exe");
    const auto window = RecorderWindow();
    ASSERT_TRUE(window.has_value());

    // The game: a window of ours with the focus in a field.
    constexpr int kField = 100;
    ui::DialogTemplate layout;
    layout.units = {120, 40};
    layout.frame = ui::FrameKind::Captioned;
    layout.caption = u"game";
    layout.controls.push_back({kField, ui::ControlKind::Edit, u"", {7, 7, 100, 14}});
    ui::Win32MessageBox boxes;
    ui::Dialog game(layout, boxes);
    std::u16string typed;
    ui::probes::RunSoon(
        [&] {
            game.GotoDlgCtrl(kField);
            ASSERT_TRUE(ui::probes::InputPress('A'));
            ui::probes::PumpUntil([&] { return Marks() == 1 && !game.GetDlgItemText(kField).empty(); }, 10s);
            typed = game.GetDlgItemText(kField);
            game.EndDialog(ui::IDOK);
        },
        300ms);
    game.DoModal();
    EXPECT_EQ(Marks(), 1u) << "the recorder saw the press";
    EXPECT_EQ(typed, u"a") << "and the focused field got it";
    desktop.SendMessageTimeout(*window, WM_CLOSE, 0, 0, 30s);
    EXPECT_EQ(recorder.WaitForExit(30s), std::optional<std::uint32_t>(0));
}

TEST_F(Win32Recorder, ScenesAndLevelsChangeThroughItsCommands) {
    StartedProgram recorder(installation.Root() / "KestroSr.exe");
    const auto window = RecorderWindow();
    ASSERT_TRUE(window.has_value());
    const auto level = [&](std::uint64_t source) {
        return desktop.SendMessageTimeout(*window, recorder::KESTROSR_GET_VOLUME, source, 0, 30s);
    };
    struct Case {
        std::u16string arguments;
        std::uint32_t code;
        std::int64_t desktopLevel, micLevel;  // in thousandths, after the command
    };
    const Case cases[] = {
        {u"--volume desktop 0.5", 0, 500, 1000}, {u"--mute mic", 0, 500, 0},      {u"--mute mic", 0, 500, 1000},
        {u"--volume mic 2", 2, 500, 1000},       {u"--scene Desktop", 0, 500, 1000}, {u"--scene Nowhere", 2, 500, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text::ToUtf8(c.arguments));
        EXPECT_EQ(RunCommand(c.arguments), std::optional<std::uint32_t>(c.code));
        EXPECT_EQ(level(0), std::optional<std::int64_t>(c.desktopLevel));
        EXPECT_EQ(level(1), std::optional<std::int64_t>(c.micLevel));
    }
    desktop.SendMessageTimeout(*window, WM_CLOSE, 0, 0, 30s);
    EXPECT_EQ(recorder.WaitForExit(30s), std::optional<std::uint32_t>(0));
}

TEST_F(Win32Recorder, ConfigureShowsThePluginsDialogAndKeepsWhatTheUserChose) {
    StartedProgram configure(installation.Root() / "KestroSr.exe", u"--configure VeskPlugin");
    ASSERT_TRUE(configure.Started());
    std::optional<ports::WindowId> dialog;
    desktop.ServeOwnWindowsUntil(
        [&] { return (dialog = desktop.FindWindow(u"#32770", u"Per-Scene Volume Settings")).has_value(); }, 60s);
    ASSERT_TRUE(dialog.has_value()) << "a real dialog, titled in the host's language";
    const auto handle = reinterpret_cast<ui::WindowHandle>(static_cast<std::uintptr_t>(*dialog));
    const auto box = ui::probes::ItemOf(handle, 1001);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ui::probes::TitleOf(box), u"Remember microphone and desktop volume for each scene");
    ui::probes::ClickButton(box);
    ui::probes::ClickButton(ui::probes::ItemOf(handle, ui::IDOK));
    EXPECT_EQ(configure.WaitForExit(30s), std::optional<std::uint32_t>(0));
    std::ifstream settings(installation.Root() / "pluginData/vesk.ini", std::ios::binary);
    std::stringstream text;
    text << settings.rdbuf();
    EXPECT_NE(text.str().find("VeskEnabled=1"), std::string::npos) << text.str();
}

}  // namespace
