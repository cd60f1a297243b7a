// The recorder's faults, met by the recorder control the main window drives: missing, crashed
// while recording, hung. The program's box where it has one, silence otherwise, and no hang
// where a send with a time-out would have none.
#include <poll.h>
#include <signal.h>

#include "FaultWatch.h"
#include "KESTROUI/recording/RecorderControl.h"
#include "protocol/RecorderMessages.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/LinuxProcessLauncher.h"
#include "platform/profile/ProfileFiles.h"
#include "tests/support/MainWindowRelay.h"
#include "tests/support/RealProcesses.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/TempInstallation.h"

using namespace recording;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class RecorderFaults : public testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("DISPLAY");
        InstallFfmpegIn(installation.Root());
        fs::copy_file(BuildDir() / "recorder/KestroSr", "KestroSr");
        settingsFiles.WriteSavePath(settings::TextOf(installation.SystemDrive() / "kestroTemp/kestro.mp4"));
        settingsFiles.Write(settings::kBaseWidth, 160);
        settingsFiles.Write(settings::kBaseHeight, 120);
        desktop = platform_linux::LinuxDesktop::Open(installation.RuntimeFolder());
        ASSERT_TRUE(desktop);
        control = std::make_unique<RecorderControl>(settingsFiles, launcher, *desktop, boxes);
        mainWindow = desktop->RegisterWindow(kRelayTargetClass, u"",
                                             [this](std::uint32_t message, std::uint64_t, std::uint64_t) {
                                                 notices.push_back(message);
                                                 return std::int64_t{0};
                                             });
        relay = std::make_unique<MainWindowRelay>(installation.Root(), launcher, *desktop);
        ASSERT_TRUE(relay->Started());
    }
    void TearDown() override {
        if (control) control->StopRecorder();
    }
    bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
        return WaitUntil(
            [&] {
                pollfd ready{desktop->WaitDescriptor(), POLLIN, 0};
                if (::poll(&ready, 1, 0) > 0) desktop->DispatchPending();
                return condition();
            },
            timeout);
    }
    bool Noticed(std::uint32_t message) const { return std::find(notices.begin(), notices.end(), message) != notices.end(); }

    TempInstallation installation;
    ProfileFiles profiles;
    const settings::SettingsFiles settingsFiles{profiles, settings::Installation(installation.Root())};
    std::unique_ptr<platform_linux::LinuxDesktop> desktop;
    platform_linux::LinuxProcessLauncher launcher;
    ScriptedMessageBox boxes;
    std::unique_ptr<RecorderControl> control;
    std::optional<ports::WindowId> mainWindow;
    std::unique_ptr<MainWindowRelay> relay;
    std::vector<std::uint32_t> notices;
};

TEST_F(RecorderFaults, AMissingRecorderIsShownOnceAndTheCycleGoesOnWithoutIt) {
    fs::remove("KestroSr");
    MustReturn([&] {
        // The failed start shows the box. The two sends and the close then run without a recorder
        // and must add no second one.
        control->StartRecorder();
        EXPECT_FALSE(control->SendToRecorder(protocol::WM_RECORDER_START));
        EXPECT_FALSE(control->SendToRecorder(protocol::WM_RECORDER_STOP));
        control->OnClose();
    });
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, u"启动服务程序失败");
}

TEST_F(RecorderFaults, ARecorderThatCrashedWhileRecordingIsSkippedWithoutAWord) {
    control->StartRecorder();
    ASSERT_TRUE(PumpUntil([&] { return desktop->FindWindow(protocol::kRecorderWindowClass, u"").has_value(); }, 10s));
    ASSERT_TRUE(control->SendToRecorder(protocol::WM_RECORDER_START));
    ASSERT_TRUE(PumpUntil([&] { return Noticed(protocol::WM_RECORDER_STARTED); }, 10s));
    ::kill(static_cast<pid_t>(control->RecorderPid()), SIGKILL);
    ASSERT_TRUE(WaitUntil([&] { return !desktop->FindWindow(protocol::kRecorderWindowClass, u"").has_value(); }, 10s));

    MustReturn([&] {
        EXPECT_FALSE(control->SendToRecorder(protocol::WM_RECORDER_STOP)) << "dropped: no recorder window";
        control->OnClose();
    });
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(Noticed(protocol::WM_RECORDER_FINISHED));
    relay.reset();  // the test's stand-in of the main window works there too
    EXPECT_TRUE(WaitUntil([&] { return ProcessesWorkingIn(installation.Root()).empty(); }, 15s))
        << "the capture went with its recorder";
}

TEST_F(RecorderFaults, AHungRecorderKeepsTheCloseNoLongerThanItsShutdownAnswerTime) {
    control->StartRecorder();
    ASSERT_TRUE(PumpUntil([&] { return desktop->FindWindow(protocol::kRecorderWindowClass, u"").has_value(); }, 10s));
    const auto pid = static_cast<pid_t>(control->RecorderPid());
    ::kill(pid, SIGSTOP);  // alive, its window registered, answering nothing

    // A send without a time-out would wait as long as the recorder hangs, as a plain send
    // on Windows does; the close command's shutdown waits at most its own time.
    MustReturn([&] { control->OnClose(); }, std::chrono::duration_cast<std::chrono::seconds>(
                                                RecorderControl::kShutdownAnswerTime + 10s));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(WaitUntil([&] { return ::kill(pid, 0) != 0; }, 10s)) << "the hung recorder was ended";
    relay.reset();  // the test's stand-in of the main window works there too
    EXPECT_TRUE(WaitUntil([&] { return ProcessesWorkingIn(installation.Root()).empty(); }, 15s));
}

// A close during a game: the stop that a hung recorder never answers is given up after its
// answer time, and the recorder is then ended without a second wait.
TEST_F(RecorderFaults, AHungRecorderKeepsTheCloseOfAGameNoLongerThanOneAnswerTime) {
    control->StartRecorder();
    ASSERT_TRUE(PumpUntil([&] { return desktop->FindWindow(protocol::kRecorderWindowClass, u"").has_value(); }, 10s));
    ASSERT_TRUE(control->SendToRecorder(protocol::WM_RECORDER_START));
    ASSERT_TRUE(PumpUntil([&] { return Noticed(protocol::WM_RECORDER_STARTED); }, 10s));
    const auto pid = static_cast<pid_t>(control->RecorderPid());
    ::kill(pid, SIGSTOP);

    // Within one answer time and a margin; a second wait would take twice as long.
    MustReturn(
        [&] {
            EXPECT_FALSE(control->SendToRecorderOnClose(protocol::WM_RECORDER_STOP));
            control->OnClose();
        },
        std::chrono::duration_cast<std::chrono::seconds>(RecorderControl::kShutdownAnswerTime + 5s));
    EXPECT_TRUE(WaitUntil([&] { return ::kill(pid, 0) != 0; }, 10s)) << "the hung recorder was ended";
}

}  // namespace
