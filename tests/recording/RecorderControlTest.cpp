/*
 * Checks how a recorder process is started, messaged, revived and ended, with no real process or
 * window involved. The tests set what the fake launcher and fake desktop will report, call
 * RecorderControl, then read back the programs started, the messages sent with their time limits,
 * and the process ids ended. The callback given to a fake window plays the recorder's side: a
 * number is its answer, nullopt means that no answer came. A separate parameterised suite checks
 * how a message parameter becomes the stamp of a recording.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/FakeDesktop.h"
#include "KESTROUI/recording/RecorderControl.h"
#include "protocol/RecorderMessages.h"
#include "KESTROUI/recording/RecordingStamp.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "tests/support/MemoryProfiles.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/ScriptedMessageBox.h"

using namespace recording;

namespace {

// The folder has to match the one given to settingsFiles in the fixture below, since the tests
// compare whole paths.
const std::filesystem::path kRecorder = std::filesystem::path("/vomicam") / settings::kRecorderProgram;

struct StampCase {
    std::uint64_t wParam;
    std::u16string stamp;
};

class RecordingStamp : public testing::TestWithParam<StampCase> {};

// The value is cut into pairs of decimal digits from the right: 1214093015 gives 12, 14, 09, 30
// and 15, and a small value such as 5 is filled up with zeros. From 2^31 on the signed value is
// negative, so each remainder is too and prints as an unsigned 32-bit number: -21 becomes
// 4294967275.
TEST_P(RecordingStamp, ReadsFiveFieldsOfTheSigned32BitValue) {
    EXPECT_EQ(RecordingStampOf(GetParam().wParam), GetParam().stamp);
}

// The parameter itself makes the test name, so two rows with the same wParam would clash.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordingStamp,
    testing::Values(StampCase{1214093015, u"12-14-09-30-15"}, StampCase{5, u"00-00-00-00-05"},
                    StampCase{2147483647, u"21-47-48-36-47"},
                    // 2^31 reads as negative: fields no recorder writes.
                    StampCase{2147483648u, u"4294967275-4294967249-4294967248-4294967260-4294967248"},
                    // Only the low 32 bits of a 64-bit parameter count.
                    StampCase{(std::uint64_t{7} << 32) | 1214093015u, u"12-14-09-30-15"}),
    [](const testing::TestParamInfo<StampCase>& row) { return "WParam" + std::to_string(row.param.wParam); });

class RecorderControlTest : public testing::Test {
protected:
    MemoryProfiles profiles;
    const settings::SettingsFiles settingsFiles{profiles, settings::Installation("/vomicam")};
    FakeDesktop desktop;
    RecordingLauncher launcher;
    ScriptedMessageBox boxes;
    // Built from the members above it, so it has to stay declared after them.
    RecorderControl control{settingsFiles, launcher, desktop, boxes};
};

TEST_F(RecorderControlTest, StartsTheRecorderHiddenFromTheInstallationFolder) {
    control.StartRecorder();
    EXPECT_EQ(launcher.started, std::vector<std::filesystem::path>{kRecorder});
    // 4242 is the id the fake launcher gives to the first process it starts.
    EXPECT_EQ(control.RecorderPid(), 4242u);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(RecorderControlTest, AMissingRecorderShowsOneBoxAndLaterStepsDoNothing) {
    launcher.startSucceeds = false;
    control.StartRecorder();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, u"启动服务程序失败");
    EXPECT_EQ(boxes.Boxes()[0].buttons, ports::MessageBoxButtons::Ok);
    // An id of 0 stands for "no recorder"; the steps below rely on it to find nothing to end.
    EXPECT_EQ(control.RecorderPid(), 0u);

    EXPECT_FALSE(control.SendToRecorder(protocol::WM_RECORDER_START));
    control.OnClose();
    EXPECT_TRUE(desktop.SentMessages().empty());
    EXPECT_TRUE(launcher.terminated.empty());
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(RecorderControlTest, SendsToTheRecorderWindowWithZeroParameters) {
    // The first window has another class and the second an arbitrary title, so the test passes
    // only if the recorder is found by class alone.
    desktop.AddForeignWindow(u"SomethingElse", u"");
    const auto recorder = desktop.AddForeignWindow(u"OBSWindowClass", u"any title");
    EXPECT_TRUE(control.SendToRecorder(protocol::WM_RECORDER_SETTINGS_CHANGED));
    ASSERT_EQ(desktop.SentMessages().size(), 1u);
    const auto& sent = desktop.SentMessages()[0];
    EXPECT_EQ(sent.window, recorder);
    // Written as a number on purpose of comparison: changing the constant in the protocol header
    // fails here instead of silently changing what goes over the wire.
    EXPECT_EQ(sent.message, 1322u);
    EXPECT_EQ(sent.wParam, 0u);
    EXPECT_EQ(sent.lParam, 0u);
}

TEST_F(RecorderControlTest, ARecorderThatDiesWhileWeWaitCountsAsNotReached) {
    // The window is found and the message goes out, but nullopt comes back, and that counts as a
    // failed send just as a missing window does.
    desktop.AddForeignWindow(u"OBSWindowClass", u"", [](const FakeDesktop::Sent&) { return std::nullopt; });
    EXPECT_FALSE(control.SendToRecorder(protocol::WM_RECORDER_STOP));
}

TEST_F(RecorderControlTest, CloseLogsOutTellsTheRecorderThenEndsExactlyThatProcess) {
    settingsFiles.Write(settings::kLoggedIn, 1);
    control.StartRecorder();
    // Starts with a dummy entry, so that an empty list at the end proves both that the callback
    // ran and that nothing had been ended by then.
    std::vector<std::uint32_t> terminatedWhenTold{99};
    desktop.AddForeignWindow(u"OBSWindowClass", u"", [&](const FakeDesktop::Sent&) {
        terminatedWhenTold = launcher.terminated;
        return std::optional<std::int64_t>(0);
    });

    control.OnClose();

    EXPECT_EQ(settingsFiles.Read(settings::kLoggedIn), 0);
    EXPECT_EQ(desktop.SentNumbers(), std::vector<std::uint32_t>{protocol::WM_RECORDER_SHUTDOWN});
    EXPECT_TRUE(terminatedWhenTold.empty()) << "the recorder must be told before it is ended";
    EXPECT_EQ(launcher.terminated, std::vector<std::uint32_t>{4242});
}

TEST_F(RecorderControlTest, CloseWaitsForTheShutdownAnswerAtMostTenSecondsThenEndsTheRecorder) {
    control.StartRecorder();
    // A recorder that never answers: the bounded send gives up and answers nothing.
    desktop.AddForeignWindow(u"OBSWindowClass", u"", [](const FakeDesktop::Sent&) { return std::nullopt; });

    control.OnClose();

    // Spelled out as ten seconds, while other tests compare with kShutdownAnswerTime; together
    // they pin the value of that constant.
    EXPECT_EQ(desktop.TimeoutsGiven(), std::vector<std::chrono::milliseconds>{std::chrono::seconds(10)});
    EXPECT_EQ(launcher.terminated, std::vector<std::uint32_t>{4242});
}

TEST_F(RecorderControlTest, ARecorderThatEndedByItselfIsNotReportedOnClose) {
    control.StartRecorder();
    // Once the process has gone, its id may belong to another one, so the close must not end
    // anything by the stored id.
    launcher.childAlive = false;
    control.OnClose();
    EXPECT_TRUE(desktop.SentMessages().empty());
    EXPECT_TRUE(launcher.terminated.empty());
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The argument is a time in seconds. The first revival comes at once, at 1001; 1060 is only 59
// seconds later and is refused, while 1061 completes the minute and starts the third process.
TEST_F(RecorderControlTest, ARecorderThatDiedIsStartedAgainAtMostOnceAMinute) {
    control.StartRecorder();
    control.ReviveIfEnded(1000);
    EXPECT_EQ(launcher.started.size(), 1u) << "alive: nothing to do";
    launcher.childAlive = false;
    control.ReviveIfEnded(1001);
    ASSERT_EQ(launcher.started.size(), 2u) << "at once the first time";
    EXPECT_EQ(launcher.started.back(), kRecorder);
    control.ReviveIfEnded(1060);
    EXPECT_EQ(launcher.started.size(), 2u) << "dying again within the minute waits";
    control.ReviveIfEnded(1061);
    EXPECT_EQ(launcher.started.size(), 3u);
    // The stored id has to follow each revival, or a later close would try to end a process that
    // is long dead.
    EXPECT_EQ(control.RecorderPid(), launcher.nextId - 1) << "the close ends the newest one";
    // The attempt at 1200 fails but is still listed by the launcher, which makes four. At 1300
    // there is no recorder left to revive, so no fifth attempt follows, and the failure shows no
    // message box.
    launcher.startSucceeds = false;
    control.ReviveIfEnded(1200);
    control.ReviveIfEnded(1300);
    EXPECT_EQ(launcher.started.size(), 4u) << "a failed start leaves no recorder to revive";
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Enter ends the program and leaves its recorder running; the next start ends that one first,
// or both would watch the hotkey and every press would make two clips.
TEST_F(RecorderControlTest, AStartEndsTheRecorderAnEarlierRunLeftBeforeItStartsItsOwn) {
    // Each row sets whose recorder was left running and whether it obeys the shutdown; ended lists
    // the ids that must then be killed.
    const struct {
        const char* name;
        bool ofThisInstallation;
        bool quitsOnShutdown;
        std::vector<std::uint32_t> ended;
    } cases[] = {
        {"one that quits when told", true, true, {}},
        {"one that hangs", true, false, {777}},
        {"another installation's that hangs: told, never killed", false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desk;
        RecordingLauncher jobs;
        ScriptedMessageBox shown;
        // Declared before the window is added because the callback needs the id, which is known
        // only once AddForeignWindow has returned.
        ports::WindowId leftover = 0;
        leftover = desk.AddForeignWindow(u"OBSWindowClass", u"", [&](const FakeDesktop::Sent& sent) {
            if (sent.message == protocol::WM_RECORDER_SHUTDOWN && c.quitsOnShutdown) desk.RemoveWindow(leftover);
            return std::optional<std::int64_t>(0);
        });
        // Ties the window to process 777, the id by which the launcher is asked whether the
        // process belongs to this installation.
        desk.processes[leftover] = 777;
        if (c.ofThisInstallation) jobs.ofThisInstallation.insert(777);
        RecorderControl recorder(settingsFiles, jobs, desk, shown);
        recorder.EndLeftoverRecorder();
        recorder.StartRecorder();
        // One shutdown in total: starting the new recorder sends nothing of its own.
        EXPECT_EQ(desk.SentNumbers(), std::vector<std::uint32_t>{protocol::WM_RECORDER_SHUTDOWN});
        EXPECT_EQ(desk.TimeoutsGiven(), std::vector<std::chrono::milliseconds>{RecorderControl::kShutdownAnswerTime});
        EXPECT_EQ(jobs.endedLeftovers, c.ended);
        EXPECT_EQ(jobs.started, std::vector<std::filesystem::path>{kRecorder}) << "then its own";
    }
}

TEST_F(RecorderControlTest, WithoutALeftoverRecorderNobodyIsTold) {
    control.EndLeftoverRecorder();
    control.StartRecorder();
    EXPECT_TRUE(desktop.SentMessages().empty());
    // No window was found, so the start is not held up waiting for one to disappear.
    EXPECT_TRUE(desktop.ServeTimeouts().empty());
}

// The close's stop went unanswered: the recorder is hung or gone, so the close does not wait
// for it a second time.
TEST_F(RecorderControlTest, ARecorderThatLeftTheClosesStopUnansweredIsEndedWithoutAnotherWait) {
    // The control remembers between the two calls that the stop went unanswered. The close then
    // skips its own shutdown message, so the list holds the stop alone and one time limit, and
    // goes straight to ending the process.
    control.StartRecorder();
    desktop.AddForeignWindow(u"OBSWindowClass", u"KestroSr",
                             [](const FakeDesktop::Sent&) { return std::optional<std::int64_t>(); });
    EXPECT_FALSE(control.SendToRecorderOnClose(protocol::WM_RECORDER_STOP));
    control.OnClose();
    EXPECT_EQ(desktop.SentNumbers(), std::vector<std::uint32_t>{protocol::WM_RECORDER_STOP});
    EXPECT_EQ(desktop.TimeoutsGiven(), std::vector<std::chrono::milliseconds>{RecorderControl::kShutdownAnswerTime});
    EXPECT_EQ(launcher.terminated, std::vector<std::uint32_t>{4242u});
}

// Another installation's recorder, or a stranger's window of the recorder's class, is never told
// anything: neither the leftover's shutdown at start, nor a start, nor the close's messages.
TEST_F(RecorderControlTest, AStrangersRecorderWindowIsNeverSentAnything) {
    // Same class and title as a real recorder, so only the ownership of the window can tell them
    // apart.
    const auto stranger = desktop.AddStrangersWindow(u"OBSWindowClass", u"KestroSr");
    desktop.processes[stranger] = 77;
    control.EndLeftoverRecorder();
    control.StartRecorder();
    EXPECT_FALSE(control.SendToRecorder(protocol::WM_RECORDER_START));
    EXPECT_FALSE(control.SendToRecorderOnClose(protocol::WM_RECORDER_STOP));
    control.OnClose();
    EXPECT_TRUE(desktop.SentMessages().empty());
    EXPECT_TRUE(desktop.ServeTimeouts().empty()) << "no wait for a stranger to go";
    EXPECT_EQ(launcher.terminated, std::vector<std::uint32_t>{4242u}) << "only our own recorder is ended";
}

}  // namespace
