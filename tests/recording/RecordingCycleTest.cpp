/*
 * Drives the recording cycle through whole games on fake time: the game is noticed, recorded and
 * marked, the recording is stopped, its clips are cut and the library opens. Advancing the fake
 * timers calls cycle.OnTimer, the tests pass in the recorder's notices by calling the OnRecorder
 * methods, and the results are read from the fake desktop, launcher, sounds and files. A table
 * covers the steps of the game watch; the other tests follow longer stretches of time, including
 * failures of the recorder and the closing of the program. Timers count milliseconds while the
 * clock counts seconds, and the fixture keeps the two together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/support/FakeClock.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/FakeTimerHost.h"
#include "protocol/RecorderMessages.h"
#include "KESTROUI/recording/RecordingCycle.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "tests/support/MemoryFileSystem.h"
#include "RecordingFakes.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/MemoryProfiles.h"

using namespace recording;
namespace fs = std::filesystem;

namespace {

// The clock's reading, in seconds, when the timers stand at 0 ms.
constexpr std::int64_t kStart = 1'700'000'000;
constexpr std::uint64_t kStampDigits = 1214093015;  // 12-14-09-30-15

class RecordingCycleTest : public testing::Test {
protected:
    void SetUp() override {
        // The clock is moved before the cycle sees the tick, so a time stored during the tick is
        // the tick's own: at 61000 ms it reads kStart + 61. Between ticks it stands still.
        timers.OnTick([this](int id) {
            clock.Set(kStart + timers.Now() / 1000);
            cycle.OnTimer(id);
        });
        files.AddFolder(SaveFolder());
        // The callback looks up whileRecorderAnswers at each message, so a test can change the
        // recorder's behaviour after SetUp. While none is set, the recorder answers 0.
        recorderWindow = desktop.AddForeignWindow(u"OBSWindowClass", u"", [this](const FakeDesktop::Sent& sent) {
            return whileRecorderAnswers ? whileRecorderAnswers(sent) : std::optional<std::int64_t>(0);
        });
        cycle.StartSaveFolderCheck();
        cycle.StartReminder();
        cycle.StartGameWatch();
    }

    fs::path SaveFolder() const { return system.drive / "kestroTemp"; }
    void GameOpens() { game = desktop.AddForeignWindow(u"RiotWindowClass", u"League of Legends (TM) Client"); }
    // Needs GameOpens first, since it reads the id stored there.
    void GameCloses() { desktop.RemoveWindow(*game); }
    // Through the game watch into a requested in-game recording.
    void StartRecordingInGame() {
        // After one second the watch sees the game and after another minute it starts the
        // recording, so a test that calls this first has its recording start at kStart + 61.
        GameOpens();
        timers.Advance(1000);
        timers.Advance(60000);
        ASSERT_TRUE(cycle.InGameRecording());
    }
    // No tick need fall on the moment of the mark, so the clock is set by hand before the mark is
    // reported.
    void MarkAfter(std::int64_t ms) {
        timers.Advance(ms);
        clock.Set(kStart + timers.Now() / 1000);
        cycle.OnRecorderMark(0, 0);
    }
    // Returns only what was launched in the four seconds from now, the delay between a finished
    // notice and the cut. Other timers that fall due in that time run as well.
    std::vector<std::vector<std::string>> LaunchedAfterExtraction() {
        launcher.launched.clear();
        timers.Advance(4000);
        return launcher.launched;
    }
    int CountPlayed(std::string_view sound) const {
        return static_cast<int>(std::count(sounds.played.begin(), sounds.played.end(), settingsFiles.FileOf(sound)));
    }

    MemoryProfiles profiles;
    const settings::SettingsFiles settingsFiles{profiles, settings::Installation(".")};
    FakeDesktop desktop;
    FakeTimerHost timers;
    FakeClock clock{kStart};
    FixedLocalTime localTime;
    RecordedSound sounds;
    MemoryFileSystem files;
    RecordingLauncher launcher;
    FixedSystemInfo system{"/drive"};
    ScriptedMessageBox boxes;
    RecorderControl recorder{settingsFiles, launcher, desktop, boxes};
    std::vector<std::u16string> status;
    // Comes after the parts it is given and after status, which its callback fills, so that they
    // exist before it and outlive it.
    RecordingCycle cycle{CycleParts{settingsFiles, recorder, desktop, timers, clock, localTime, sounds, files, launcher, system,
                                    [this](const std::u16string& text) { status.push_back(text); }}};
    ports::WindowId recorderWindow = 0;
    std::optional<ports::WindowId> game;
    std::function<std::optional<std::int64_t>(const FakeDesktop::Sent&)> whileRecorderAnswers;
};

// The game watch: which of timers 6, 9, 7 runs tells the state.
enum class State { WaitingForGame, GameSeen, RecordingInGame };

struct WatchCase {
    const char* name;
    State from;
    // Whether the game's window is still there when the tick under test arrives, not whether it
    // was there before.
    bool gamePresent;
    // The id of the timer that fires.
    int tick;
    State to;
    std::vector<std::uint32_t> sent;
};

class GameWatch : public RecordingCycleTest, public testing::WithParamInterface<WatchCase> {
protected:
    // Derives the state from the running timers rather than asking the cycle. With two of them
    // running, or none, the state would be ambiguous, so that fails the test by itself.
    State Current() const {
        const int running = timers.IsRunning(TIMER_WAIT_FOR_GAME) + timers.IsRunning(TIMER_GAME_START_DELAY) +
                            timers.IsRunning(TIMER_WATCH_GAME_EXIT);
        EXPECT_EQ(running, 1) << "exactly one of the game watch's timers runs";
        if (timers.IsRunning(TIMER_GAME_START_DELAY)) return State::GameSeen;
        if (timers.IsRunning(TIMER_WATCH_GAME_EXIT)) return State::RecordingInGame;
        return State::WaitingForGame;
    }
};

TEST_P(GameWatch, MovesBetweenItsThreeStates) {
    const auto& c = GetParam();
    GameOpens();
    // Each state is reached by letting time pass, as in real use, and is confirmed before the tick
    // under test.
    if (c.from != State::WaitingForGame) timers.Advance(1000);
    if (c.from == State::RecordingInGame) timers.Advance(60000);
    ASSERT_EQ(Current(), c.from);
    if (!c.gamePresent) GameCloses();
    // Drops the start message sent on the way to RecordingInGame, so that only the messages of the
    // tested tick are compared.
    desktop.ClearSent();

    // Called directly, so no time passes and no other timer can interfere.
    cycle.OnTimer(c.tick);

    EXPECT_EQ(Current(), c.to);
    EXPECT_EQ(desktop.SentNumbers(), c.sent);
    EXPECT_EQ(cycle.InGameRecording(), c.to == State::RecordingInGame);
    const int running = c.to == State::GameSeen ? TIMER_GAME_START_DELAY
                        : c.to == State::WaitingForGame ? TIMER_WAIT_FOR_GAME
                                                        : TIMER_WATCH_GAME_EXIT;
    // The delay lasts a minute, while the two watching timers look once a second.
    EXPECT_EQ(timers.PeriodOf(running), c.to == State::GameSeen ? 60000 : 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GameWatch,
    testing::Values(WatchCase{"GameAppears", State::WaitingForGame, true, 6, State::GameSeen, {}},
                    WatchCase{"NoGame", State::WaitingForGame, false, 6, State::WaitingForGame, {}},
                    WatchCase{"DelayEnds", State::GameSeen, true, 9, State::RecordingInGame, {protocol::WM_RECORDER_START}},
                    // The game is not looked at again when the minute is over.
                    WatchCase{"DelayEndsAfterTheGameWent", State::GameSeen, false, 9, State::RecordingInGame,
                              {protocol::WM_RECORDER_START}},
                    WatchCase{"GameGoesOn", State::RecordingInGame, true, 7, State::RecordingInGame, {}},
                    WatchCase{"GameEnds", State::RecordingInGame, false, 7, State::WaitingForGame,
                              {protocol::WM_RECORDER_STOP}}),
    [](const testing::TestParamInfo<WatchCase>& row) { return std::string(row.param.name); });

TEST_F(RecordingCycleTest, AGameThatGoesDuringTheMinuteIsRecordedAndStoppedAtTheNextTick) {
    GameOpens();
    timers.Advance(1000);
    GameCloses();
    // Brings the time to 60999 ms, one short of the end of the delay that began at 1000 ms. The
    // start goes out at 61000 ms although the game has gone, and the exit watch stops the
    // recording a second later.
    timers.Advance(59999);
    EXPECT_TRUE(desktop.SentMessages().empty());
    timers.Advance(1);
    EXPECT_EQ(desktop.SentNumbers(), std::vector<std::uint32_t>{protocol::WM_RECORDER_START});
    timers.Advance(1000);
    EXPECT_EQ(desktop.SentNumbers(), (std::vector<std::uint32_t>{protocol::WM_RECORDER_START, protocol::WM_RECORDER_STOP}));
}

TEST_F(RecordingCycleTest, TheRecordingStartStoresItsMomentAndClosesTheLibrary) {
    ASSERT_NO_FATAL_FAILURE(StartRecordingInGame());
    EXPECT_FALSE(cycle.ClipsReady());
    EXPECT_EQ(cycle.CurrentMarks().count, 0);
    // Entry 0 holds the start of the recording and the marks follow from entry 1, so the count
    // does not include it.
    EXPECT_EQ(cycle.CurrentMarks().times[0], kStart + 61);
}

TEST_F(RecordingCycleTest, MarksBeforeTheRecordingOnlyPostponeTheReminder) {
    timers.Advance(800000);
    // Both requests come at 800000 ms and restart the reminder, which then falls due at 1700000
    // ms. The game opens at 1650000 ms, so the reminder is heard at 49999 + 1 ms after that;
    // without the restart it would come only at 1800000 ms.
    cycle.OnStartButton();
    cycle.OnRecorderMark(0, 0);
    timers.Advance(850000);
    GameOpens();  // the recording would start only a minute later
    timers.Advance(49999);
    EXPECT_EQ(CountPlayed(settings::kReminderSound), 0);
    timers.Advance(1);
    EXPECT_EQ(CountPlayed(settings::kReminderSound), 1) << "one full period after the last request";
    EXPECT_EQ(CountPlayed(settings::kMarkSound), 0);
    EXPECT_EQ(cycle.CurrentMarks().count, 0);
}

TEST_F(RecordingCycleTest, MarksStoreTheirTimeUpTo99AndKeepCountingBeyond) {
    ASSERT_NO_FATAL_FAILURE(StartRecordingInGame());
    // The first mark falls at kStart + 62 and mark 99 at kStart + 160. Marks 100 and 101 raise the
    // count and play the sound, but their times are not stored.
    for (int i = 0; i < 101; ++i) MarkAfter(1000);
    const auto& marks = cycle.CurrentMarks();
    EXPECT_EQ(marks.count, 101);
    EXPECT_EQ(marks.times[1], kStart + 62);
    EXPECT_EQ(marks.times[99], kStart + 160);
    EXPECT_EQ(CountPlayed(settings::kMarkSound), 101);

    // The countdown counts every request: 14 s each.
    cycle.OnRecorderFinished(kStampDigits, 0);
    // 100 of the 101 ticks have passed, which leaves one clip pending.
    timers.Advance(14000 * 100);
    EXPECT_FALSE(cycle.ClipsReady());
    EXPECT_EQ(cycle.PendingClips(), 1);
    timers.Advance(14000);
    EXPECT_TRUE(cycle.ClipsReady());
    EXPECT_FALSE(timers.IsRunning(TIMER_CLIP_COUNTDOWN));
}

TEST_F(RecordingCycleTest, AfterCuttingMoreThan99MarksALaterNoticeCountsDown99Clips) {
    files.AddFile(SaveFolder() / "12-14-09-30-15-tmp.mp4");
    ASSERT_NO_FATAL_FAILURE(StartRecordingInGame());
    for (int i = 0; i < 120; ++i) MarkAfter(100);
    cycle.OnRecorderFinished(kStampDigits, 0);
    // Each of the 99 stored marks launches two programs, hence 198. The cut also lowers the count
    // from 120 to 99, and the second notice starts its countdown from that.
    EXPECT_EQ(LaunchedAfterExtraction().size(), 198u);
    EXPECT_EQ(cycle.CurrentMarks().count, 99);
    cycle.OnRecorderFinished(kStampDigits, 0);
    EXPECT_EQ(cycle.PendingClips(), 99);
}

TEST_F(RecordingCycleTest, TheReminderPlaysEveryPeriodOnlyWhileTheGameWindowExists) {
    // The reminder's timer keeps running without a game and only the sound is left out, so the
    // periods stay in step whether the window is there or not.
    timers.Advance(900000);
    EXPECT_EQ(CountPlayed(settings::kReminderSound), 0);
    GameOpens();
    timers.Advance(900000 * 3);
    EXPECT_EQ(CountPlayed(settings::kReminderSound), 3);
    GameCloses();
    timers.Advance(900000 * 2);
    EXPECT_EQ(CountPlayed(settings::kReminderSound), 3);
    GameOpens();
    timers.Advance(900000);
    EXPECT_EQ(CountPlayed(settings::kReminderSound), 4);
}

// Out-of-range periods are the timer host's business, tested against the real one.
TEST_F(RecordingCycleTest, TheReminderPeriodIsReadAfreshAtEveryRestart) {
    // A started notice restarts the reminder, which makes it a short way to have the period read
    // again.
    cycle.OnRecorderStarted(0, 0);
    EXPECT_EQ(timers.PeriodOf(TIMER_REMINDER), 900000) << "nothing stored";
    for (const int stored : {60000, 120000}) {
        settingsFiles.Write(settings::kReminderPeriodMs, stored);
        cycle.OnRecorderStarted(0, 0);
        EXPECT_EQ(timers.PeriodOf(TIMER_REMINDER), stored);
    }
}

TEST_F(RecordingCycleTest, StatusLineShowsRecordingAndFinished) {
    cycle.OnRecorderStarted(0, 0);
    cycle.OnRecorderFinished(kStampDigits, 0);
    // The leading spaces are part of the text handed to the status line and have to match exactly.
    EXPECT_EQ(status, (std::vector<std::u16string>{std::u16string(50, u' ') + u"正在录制...",
                                                   std::u16string(54, u' ') + u"录制结束"}));
    EXPECT_EQ(cycle.RecordingStamp(), u"12-14-09-30-15");
}

TEST_F(RecordingCycleTest, AFinishedRecordingIsCutFourSecondsLaterAndTheLibraryOpensAfter14sPerMark) {
    files.AddFile(SaveFolder() / "12-14-09-30-15-tmp.mp4");
    ASSERT_NO_FATAL_FAILURE(StartRecordingInGame());
    // The marks lie 40 and 80 seconds into the recording.
    MarkAfter(40000);
    MarkAfter(40000);
    GameCloses();
    timers.Advance(1000);
    cycle.OnRecorderFinished(kStampDigits, 0);

    timers.Advance(3999);
    EXPECT_TRUE(launcher.launched.empty());
    timers.Advance(1);
    ASSERT_EQ(launcher.launched.size(), 4u);
    // A clip begins 26 seconds before its mark: 40 - 26 = 14 and 80 - 26 = 54. Each mark launches
    // two programs, so the second clip is entry 2.
    EXPECT_EQ(launcher.launched[0].at(2), "0:0:14");
    EXPECT_EQ(launcher.launched[2].at(2), "0:0:54");
    EXPECT_FALSE(timers.IsRunning(TIMER_EXTRACT_CLIPS));

    // The countdown runs from the notice, not from the cut: 4000 of its 28000 ms have already
    // passed, and this stops one millisecond before the end.
    timers.Advance(14000 * 2 - 4001);
    EXPECT_FALSE(cycle.ClipsReady());
    timers.Advance(1);
    EXPECT_TRUE(cycle.ClipsReady());
}

TEST_F(RecordingCycleTest, WithoutMarksNoClipsAndTheLibraryOpensAfterOneTick) {
    files.AddFile(SaveFolder() / "12-14-09-30-15-tmp.mp4");
    ASSERT_NO_FATAL_FAILURE(StartRecordingInGame());
    cycle.OnRecorderFinished(kStampDigits, 0);
    EXPECT_TRUE(LaunchedAfterExtraction().empty());
    EXPECT_FALSE(cycle.ClipsReady());
    // Together with the four seconds above this makes 14000 ms: with no marks the countdown still
    // takes one tick.
    timers.Advance(10000);
    EXPECT_TRUE(cycle.ClipsReady());
}

TEST_F(RecordingCycleTest, TwoNoticesWithinFourSecondsCutOnceWithTheLaterStamp) {
    files.AddFile(SaveFolder() / "00-00-00-00-01-tmp.mp4");
    files.AddFile(SaveFolder() / "00-00-00-00-02-tmp.mp4");
    ASSERT_NO_FATAL_FAILURE(StartRecordingInGame());
    MarkAfter(30000);
    cycle.OnRecorderFinished(1, 0);
    timers.Advance(2000);
    cycle.OnRecorderFinished(2, 0);
    // The list is cleared two seconds after the first notice, before either cut can be due. Two
    // entries for the one mark therefore mean a single cut.
    const auto launched = LaunchedAfterExtraction();
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_NE(launched[0].at(4).find("00-00-00-00-02-tmp.mp4"), std::string::npos);
}

TEST_F(RecordingCycleTest, ASecondNoticeForTheSameRecordingCutsTheSameClips) {
    files.AddFile(SaveFolder() / "12-14-09-30-15-tmp.mp4");
    ASSERT_NO_FATAL_FAILURE(StartRecordingInGame());
    MarkAfter(40000);
    cycle.OnRecorderFinished(kStampDigits, 0);
    const auto first = LaunchedAfterExtraction();
    // Lets the first countdown run out, so the second notice arrives when the library is already
    // open. The marks have to survive the first cut, or the second would launch nothing.
    timers.Advance(10000);
    cycle.OnRecorderFinished(kStampDigits, 0);
    EXPECT_EQ(LaunchedAfterExtraction(), first);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].at(2), "0:0:14");
}

TEST_F(RecordingCycleTest, ATickWhileTheStopWaitsDoesNotEndTheGameTwice) {
    ASSERT_NO_FATAL_FAILURE(StartRecordingInGame());
    GameCloses();
    int stops = 0;
    // A send can serve other messages while it waits, so a tick may arrive in the middle of the
    // stop. The cycle has to leave the recording state before it sends; otherwise the nested tick
    // would send a second stop. The counter limits the nesting to the first stop.
    whileRecorderAnswers = [&](const FakeDesktop::Sent& sent) {
        if (sent.message == protocol::WM_RECORDER_STOP && ++stops == 1) {
            cycle.OnTimer(TIMER_WATCH_GAME_EXIT);
            cycle.OnRecorderMark(0, 0);  // the recorder's notices are still served meanwhile
        }
        return std::optional<std::int64_t>(0);
    };
    timers.Advance(1000);
    EXPECT_EQ(stops, 1);
    // The mark that came during the stop still belongs to this recording.
    EXPECT_EQ(cycle.CurrentMarks().count, 1);
    EXPECT_FALSE(timers.IsRunning(TIMER_WATCH_GAME_EXIT));
    EXPECT_TRUE(timers.IsRunning(TIMER_WAIT_FOR_GAME));
}

TEST_F(RecordingCycleTest, WithoutARecorderTheLibraryOpensWhenTheGameEnds) {
    // The in-game state is entered even though the start message reaches nobody, so the library
    // closes as usual. At the game's end the stop fails too, no notice can be expected, and the
    // library opens at once.
    desktop.RemoveWindow(recorderWindow);
    ASSERT_NO_FATAL_FAILURE(StartRecordingInGame());
    EXPECT_FALSE(cycle.ClipsReady());
    GameCloses();
    timers.Advance(1000);
    EXPECT_FALSE(cycle.InGameRecording());
    EXPECT_TRUE(cycle.ClipsReady());
}

TEST_F(RecordingCycleTest, ARecorderThatDiesDuringTheStopLeavesNothingPending) {
    ASSERT_NO_FATAL_FAILURE(StartRecordingInGame());
    GameCloses();
    // The window exists but gives no answer to the stop, which has to lead to the same result as a
    // missing recorder.
    whileRecorderAnswers = [](const FakeDesktop::Sent&) { return std::optional<std::int64_t>(); };
    timers.Advance(1000);
    EXPECT_TRUE(cycle.ClipsReady());
}

TEST_F(RecordingCycleTest, WithoutARecorderARunningCountdownStillDecidesWhenTheLibraryOpens) {
    ASSERT_NO_FATAL_FAILURE(StartRecordingInGame());
    for (int i = 0; i < 3; ++i) MarkAfter(1000);
    cycle.OnRecorderFinished(kStampDigits, 0);  // an earlier recording's clips are still being cut
    desktop.RemoveWindow(recorderWindow);
    // One of three ticks has passed. The failed stop that follows must not open the library while
    // two clips are still pending.
    timers.Advance(14000);
    ASSERT_FALSE(cycle.ClipsReady());
    GameCloses();
    timers.Advance(1000);
    EXPECT_FALSE(cycle.ClipsReady());
    timers.Advance(14000 * 2);
    EXPECT_TRUE(cycle.ClipsReady());
}

TEST_F(RecordingCycleTest, ARecorderThatAnswersTheStopButNeverReportsKeepsTheLibraryClosedForAMinute) {
    ASSERT_NO_FATAL_FAILURE(StartRecordingInGame());
    MarkAfter(1000);
    GameCloses();
    timers.Advance(1000);
    // The limit starts with the answered stop. No finished notice comes, so no countdown runs and
    // this timer alone opens the library.
    timers.Advance(kFinishedLimitMs - 1);
    EXPECT_FALSE(cycle.ClipsReady());
    timers.Advance(1);
    EXPECT_TRUE(cycle.ClipsReady());
    EXPECT_FALSE(timers.IsRunning(TIMER_FINISHED_LIMIT));
}

TEST_F(RecordingCycleTest, ANoticeWithinTheMinuteLeavesTheCountdownToDecide) {
    ASSERT_NO_FATAL_FAILURE(StartRecordingInGame());
    for (int i = 0; i < 5; ++i) MarkAfter(1000);
    GameCloses();
    timers.Advance(1000);
    // The notice comes one second before the limit. If the limit's timer were left running, it
    // would open the library a second later, long before the five clips' 70 seconds are over.
    timers.Advance(kFinishedLimitMs - 1000);
    cycle.OnRecorderFinished(kStampDigits, 0);
    EXPECT_FALSE(timers.IsRunning(TIMER_FINISHED_LIMIT));
    timers.Advance(14000 * 4);
    EXPECT_FALSE(cycle.ClipsReady()) << "five clips take five ticks";
    timers.Advance(14000);
    EXPECT_TRUE(cycle.ClipsReady());
}

TEST_F(RecordingCycleTest, TheSaveFolderIsMadeAgainHalfASecondAfterStartUp) {
    // A false result means that the folder was removed.
    ASSERT_FALSE(files.RemoveEmptyFolder(SaveFolder()));
    timers.Advance(499);
    EXPECT_FALSE(files.Exists(SaveFolder()));
    timers.Advance(1);
    EXPECT_TRUE(files.Exists(SaveFolder()));
    EXPECT_FALSE(timers.IsRunning(TIMER_ENSURE_SAVE_FOLDER));
}

// The close during a game ends the recording as the game's end does and cuts at once.
TEST_F(RecordingCycleTest, AClosingDuringAGameStopsTheRecordingAndCutsItsMarksAtOnce) {
    files.AddFile(SaveFolder() / "12-14-09-30-15-tmp.mp4");
    ASSERT_NO_FATAL_FAILURE(StartRecordingInGame());
    MarkAfter(30000);
    MarkAfter(10000);
    // Runs while the close is waiting for the finished notice, and delivers that notice as the
    // real recorder would.
    desktop.whileServing = [&] { cycle.OnRecorderFinished(kStampDigits, 0); };
    launcher.launched.clear();
    cycle.OnClosing();
    EXPECT_EQ(desktop.SentNumbers().back(), protocol::WM_RECORDER_STOP);
    EXPECT_EQ(desktop.TimeoutsGiven(), std::vector<std::chrono::milliseconds>{RecorderControl::kShutdownAnswerTime})
        << "a recorder that never answers the stop must not keep the program from closing";
    EXPECT_EQ(desktop.ServeTimeouts(), std::vector<std::chrono::milliseconds>{RecordingCycle::kCloseFinishWait});
    EXPECT_EQ(launcher.launched.size(), 4u) << "a clip and a picture per mark, without waiting for a timer";
    // The cut has been made, so its timer must be stopped or the same clips would be cut again.
    EXPECT_FALSE(timers.IsRunning(TIMER_EXTRACT_CLIPS));
    EXPECT_FALSE(cycle.InGameRecording());
}

TEST_F(RecordingCycleTest, AClosingCutsAFinishedRecordingWhoseCutWasStillToCome) {
    files.AddFile(SaveFolder() / "12-14-09-30-15-tmp.mp4");
    ASSERT_NO_FATAL_FAILURE(StartRecordingInGame());
    MarkAfter(30000);
    GameCloses();
    timers.Advance(1000);
    // The notice starts the four-second delay, and the close comes before it is over.
    cycle.OnRecorderFinished(kStampDigits, 0);
    desktop.ClearSent();
    launcher.launched.clear();
    cycle.OnClosing();
    EXPECT_TRUE(desktop.SentMessages().empty()) << "no game, no stop";
    EXPECT_TRUE(desktop.ServeTimeouts().empty());
    EXPECT_EQ(launcher.launched.size(), 2u);
    // Lets the time of the original cut pass: the count stays at one clip and one picture.
    timers.Advance(4000);
    EXPECT_EQ(launcher.launched.size(), 2u) << "cut once";
}

TEST_F(RecordingCycleTest, AClosingWaitsNoLongerForARecorderThatNeverReports) {
    files.AddFile(SaveFolder() / "12-14-09-30-15-tmp.mp4");
    ASSERT_NO_FATAL_FAILURE(StartRecordingInGame());
    MarkAfter(30000);
    launcher.launched.clear();
    // Nothing delivers a notice during the wait, so the close has no stamp to name a file and cuts
    // nothing, although the file and a mark exist.
    cycle.OnClosing();
    EXPECT_EQ(desktop.ServeTimeouts().size(), 1u);
    EXPECT_TRUE(launcher.launched.empty());
}

TEST_F(RecordingCycleTest, AClosingWithoutAGameOrARecordingSendsAndCutsNothing) {
    // Only the timers started by SetUp are running here, so the close has neither a game to stop
    // nor a cut to bring forward.
    desktop.ClearSent();
    cycle.OnClosing();
    EXPECT_TRUE(desktop.SentMessages().empty());
    EXPECT_TRUE(desktop.ServeTimeouts().empty());
    EXPECT_TRUE(launcher.launched.empty());
}

}  // namespace
