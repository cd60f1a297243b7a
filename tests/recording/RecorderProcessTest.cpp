// Recorder control against the built the recorder, over the real desktop.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <cstdlib>

#include "KESTROUI/recording/RecorderControl.h"
#include "protocol/RecorderMessages.h"
#include "KESTROUI/recording/RecordingStamp.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "tests/support/MainWindowRelay.h"
#include "tests/support/RealProcesses.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/LinuxProcessLauncher.h"
#include "platform/profile/ProfileFiles.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/TempInstallation.h"

using namespace recording;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Signal 0 delivers nothing and only asks whether the process can be signalled. A refusal for lack
// of permission still means that it exists; only ESRCH means it is gone. An ended child that
// nobody has waited for still counts as existing, so the tests also check that it was reaped.
bool ProcessExists(std::uint32_t pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

// Runs the real recorder program in a temporary installation and receives its notices in a window
// of the test's own.
class RecorderProcess : public testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("DISPLAY");  // the synthetic picture, whatever desktop runs the tests
        InstallFfmpegIn(installation.Root());
        // The target is relative, so the working folder has to be the installation's root, where
        // the recorder is looked for.
        fs::copy_file(BuildDir() / "recorder/KestroSr", "KestroSr");
        settingsFiles.WriteSavePath(u"kestroTemp/kestro.mp4");
        settingsFiles.Write(settings::kBaseWidth, 160);
        settingsFiles.Write(settings::kBaseHeight, 120);
        desktop = platform_linux::LinuxDesktop::Open(installation.RuntimeFolder());
        // A failure here ends SetUp and skips the test body, but TearDown still runs, which is why
        // it checks control for null.
        ASSERT_TRUE(desktop);
        control = std::make_unique<RecorderControl>(settingsFiles, launcher, *desktop, boxes);
        mainWindow = desktop->RegisterWindow(kRelayTargetClass, u"",
                                             [this](std::uint32_t message, std::uint64_t wParam, std::uint64_t) {
                                                 notices.push_back({message, wParam});
                                                 return std::int64_t{0};
                                             });
        ASSERT_TRUE(mainWindow);
        relay = std::make_unique<MainWindowRelay>(installation.Root(), launcher, *desktop);
        ASSERT_TRUE(relay->Started());
    }
    void TearDown() override {
        if (control) control->StopRecorder();
    }

    // Serves our window until the condition holds.
    bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
        // The window's callback fills notices only when messages are dispatched, so a plain sleep
        // would wait for them in vain. Each round polls without blocking, dispatches what is there
        // and then tests the condition.
        return WaitUntil(
            [&] {
                pollfd ready{desktop->WaitDescriptor(), POLLIN, 0};
                if (::poll(&ready, 1, 0) > 0) desktop->DispatchPending();
                return condition();
            },
            timeout);
    }
    // Gives the parameter of the first notice with this number. The list is not emptied during a
    // test, so a second recording would find the notice of the first.
    std::optional<std::uint64_t> Notice(std::uint32_t message) const {
        for (const auto& [number, wParam] : notices)
            if (number == message) return wParam;
        return std::nullopt;
    }
    // A process that has just started has no window yet, and a send without one fails, so the
    // window is awaited before the start message goes out.
    void StartAndRecord() {
        control->StartRecorder();
        ASSERT_NE(control->RecorderPid(), 0u);
        ASSERT_TRUE(PumpUntil([&] { return desktop->FindWindow(protocol::kRecorderWindowClass, u"").has_value(); }, 10s));
        ASSERT_TRUE(control->SendToRecorder(protocol::WM_RECORDER_START));
        ASSERT_TRUE(PumpUntil([&] { return Notice(protocol::WM_RECORDER_STARTED).has_value(); }, 10s));
    }

    // Members are destroyed in reverse order: the relay and the control go before the desktop they
    // use, and the temporary folder goes last.
    TempInstallation installation;
    ProfileFiles profiles;
    const settings::SettingsFiles settingsFiles{profiles, settings::Installation(installation.Root())};
    std::unique_ptr<platform_linux::LinuxDesktop> desktop;
    platform_linux::LinuxProcessLauncher launcher;
    ScriptedMessageBox boxes;
    std::unique_ptr<RecorderControl> control;
    std::optional<ports::WindowId> mainWindow;
    std::unique_ptr<MainWindowRelay> relay;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> notices;
};

TEST_F(RecorderProcess, RecordsBetweenStartAndStopAndReportsTheStampOfItsFile) {
    StartAndRecord();
    // The condition is never met, so this records for the full two seconds while still serving the
    // window.
    PumpUntil([] { return false; }, 2s);
    ASSERT_TRUE(control->SendToRecorder(protocol::WM_RECORDER_STOP));
    ASSERT_TRUE(PumpUntil([&] { return Notice(protocol::WM_RECORDER_FINISHED).has_value(); }, 20s));

    // The notice carries the stamp as a number; turned into text it gives the file's name, as in
    // 12-14-09-30-15-tmp.mp4.
    const std::u16string stamp = RecordingStampOf(*Notice(protocol::WM_RECORDER_FINISHED));
    const fs::path recording = fs::path("kestroTemp") / (settings::PathOf(stamp).string() + "-tmp.mp4");
    ASSERT_TRUE(fs::exists(recording)) << recording;
    // A file whose frames cannot be counted gives 0 and fails here too.
    EXPECT_GT(FrameCount(recording).value_or(0), 30);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(RecorderProcess, TerminationEndsTheRecorderAndLeavesNoCaptureBehind) {
    StartAndRecord();
    const std::uint32_t pid = control->RecorderPid();
    EXPECT_GE(ProcessesWorkingIn(installation.Root()).size(), 2u) << "the recorder and its capture";

    control->StopRecorder();

    // Checked without waiting: StopRecorder has to return only after the process is gone. Its
    // capture process may take a little longer, so that is awaited below.
    EXPECT_FALSE(ProcessExists(pid));
    relay.reset();  // the test's stand-in of the main window works there too
    EXPECT_TRUE(WaitUntil([&] { return ProcessesWorkingIn(installation.Root()).empty(); }, 15s));
}

TEST_F(RecorderProcess, CloseTellsTheRecorderThenEndsIt) {
    StartAndRecord();
    const std::uint32_t pid = control->RecorderPid();
    settingsFiles.Write(settings::kLoggedIn, 1);

    // The recorder is still recording at this point, so the close has to end the capture as well
    // as the recorder.
    control->OnClose();

    EXPECT_EQ(settingsFiles.Read(settings::kLoggedIn), 0);
    EXPECT_FALSE(ProcessExists(pid));
    relay.reset();  // the test's stand-in of the main window works there too
    EXPECT_TRUE(WaitUntil([&] { return ProcessesWorkingIn(installation.Root()).empty(); }, 15s));
}

TEST_F(RecorderProcess, WithoutTheRecorderProgramOneBoxAndNothingToEnd) {
    // SetUp has copied the program in, so it is taken away again to make the start fail.
    fs::remove("KestroSr");
    control->StartRecorder();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, u"启动服务程序失败");
    EXPECT_EQ(control->RecorderPid(), 0u);
    EXPECT_FALSE(control->SendToRecorder(protocol::WM_RECORDER_STOP));
    control->OnClose();
    // Still the one box from the start: neither the failed send nor the close reports the missing
    // recorder again.
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

}  // namespace
