// The main window's logic with fakes around it: the start-up's order, its choices, the
// desktop messages it takes and the table of its commands.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "KESTROUI/app/MainWindow.h"
#include "protocol/RecorderMessages.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "MainWindowFakes.h"
#include "platform/profile/Configuration.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LocalPlatform.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/MemoryProfiles.h"
#include "tests/support/TempInstallation.h"

namespace fs = std::filesystem;
using namespace app;

namespace {

// A path written with "/", as the program names it on the platform it runs on.
std::string Native(const char* path) { return fs::path(path).make_preferred().string(); }

class SilentSound : public ports::Sound {
public:
    void PlayAsync(const fs::path&) override {}
};

// The view, desktop, timers, launcher, files and exchange write into one log, so a test can
// compare the order of steps across all of them. The message boxes and the shell keep records of
// their own.
class MainWindowTest : public testing::Test {
public:
    MainWindowTest() {
        // The window is looked up at each tick, not captured, so the handler serves whichever
        // window StartUp made last. There must be one whenever a tick can come.
        timers.OnTick([this](int id) { window->OnTimer(id); });
        // The id is kept so that a test can take this window away and put in one that answers
        // differently.
        recorderWindow = desktop.AddForeignWindow(u"OBSWindowClass", u"KestroSr");
    }

    // The dialogs only log that they ran, and answer what the test set.
    MainWindowDialogs Dialogs() {
        // The maps are consulted when a dialog opens, not when this closure is made, so a test may
        // fill them after Open. Without an entry the answer is IDCANCEL. The count checks matter:
        // indexing a missing name would insert an empty function, and calling that throws.
        const auto run = [this](const char* name) {
            return [this, name] {
                log.push_back(std::string("dialog ") + name);
                if (whileOpen.count(name)) whileOpen[name]();
                return answers.count(name) ? answers[name] : IDCANCEL;
            };
        };
        // The list is filled by position. The fourth place, progress, stays empty here and is set
        // below, because its function takes the number of pending ticks and the others take
        // nothing.
        MainWindowDialogs dialogs{run("settings"), run("connect device"), run("clip library"), {},
                                  run("about"),    run("login"),          run("guide")};
        dialogs.progress = [this](int pending) {
            log.push_back("dialog progress " + std::to_string(pending));
            return IDOK;
        };
        return dialogs;
    }

    // The start-up, and the window's first appearance, when it joins the desktop.
    void Open() {
        StartUp();
        // The tick is handed over directly instead of advancing time. The guide's timer also has a
        // period of 1 ms, so advancing would open the guide in every test that has its flag set.
        window->OnTimer(TIMER_JOIN_DESKTOP);
    }
    void StartUp() {
        // The new window is built before the assignment lets an old one go. Tests that start more
        // than once therefore reset window first, so that two never share the desktop and timers.
        window = std::make_unique<MainWindow>(
            view, timers,
            MainWindowParts{settingsFiles, desktop, boxes, launcher, shell, files, system, clock, localTime, sound, service, state},
            Dialogs());
        ASSERT_TRUE(window->OnInitDialog());
    }
    fs::path SaveFolder() const { return installation.SystemDrive() / "kestroTemp"; }

    TempInstallation installation{TempInstallation::CurrentFolder::Keep};
    MemoryProfiles profiles;
    // A fixed program folder lets the expected paths be spelled out, such as
    // /vomicam/Help/help.chm. The save folder, by contrast, lies on the temporary installation's
    // drive, where real files are made.
    const settings::SettingsFiles settingsFiles{profiles, settings::Installation("/vomicam")};
    EventLog log;
    LoggedView view{log};
    LoggedDesktop desktop{log};
    LoggedTimers timers{log};
    LoggedLauncher launcher{log};
    RecordingLauncher shell;
    LoggedFiles files{log};
    ScriptedMessageBox boxes;
    Configuration configuration{installation.ConfigurationFile()};
    LocalSystemInfo system{configuration};
    // The clock starts at the real time because files written by a test get real timestamps.
    // Advancing it by 50 hours then makes such a file 50 hours old.
    FakeClock clock{std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::system_clock::now().time_since_epoch()).count()};
    LocalLocalTime localTime;
    SilentSound sound;
    LocalCodePages codePages{configuration};
    UserSecretBox secretBox;
    StoredForms forms{settingsFiles, secretBox, configuration};
    LoggedExchange exchange{log};
    ServiceClient service{configuration, codePages, forms, exchange};
    LoginState state{settingsFiles, forms};
    std::map<std::string, int> answers;
    std::map<std::string, std::function<void()>> whileOpen;
    ports::WindowId recorderWindow = 0;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, StartUpRunsItsStepsInTheirOrder) {
    // Each setting here switches on a step which would otherwise be absent or different in the
    // log: the guide's timer 4, the pcAutoLogin post, and 600000 as the period of timer 5.
    settingsFiles.Write(settings::kShowGuide, 1);
    settingsFiles.Write(settings::kAutoLoginAtStartup, 1);
    forms.StoreProtected(settings::kAccessToken, u"FEDCBA9876543210FEDCBA9876543210");
    fs::create_directories(SaveFolder());
    settingsFiles.Write(settings::kReminderPeriodMs, 600000);

    Open();

    const EventLog expected = {
        "view: controls",
        "view: icons",
        "view: title Vomicam",
        "view: screen",
        "view: centre",
        "view: bitmaps",
        "view: tooltips",
        "start " + Native(("/vomicam/" + std::string(settings::kRecorderProgram)).c_str()),
        "timer 11 1000",  // the recorder watch
        "view: status 按1键开始录制，自动录制28秒",
        "list kestroTemp *.*",
        "post pcAutoLogin",
        "view: account 昵称：召唤师",  // from the reply, then as stored
        "view: account 昵称：召唤师",
        "mkdir kestroTemp",
        "timer 3 500",
        "view: version V 1.0.1",
        "timer 4 1",
        "timer 5 600000",
        "timer 6 1000",
        "list kestroTemp *.mp4",
        "timer 12 1",  // the window joins the desktop once it has appeared
        "desktop: window #32770 'Vomicam'",
    };
    // The log is compared whole, so a step that is added, dropped or moved fails the test,
    // including a change in a timer's number or period.
    EXPECT_EQ(log, expected);
    EXPECT_EQ(settingsFiles.Read(settings::kShowGuide), 0) << "the guide shows once";
    EXPECT_EQ(settingsFiles.Read(settings::kBaseWidth), 2560);
    EXPECT_EQ(settingsFiles.Read(settings::kBaseHeight), 1440);
    EXPECT_EQ(desktop.OwnWindow(kMainWindowClass, u"Vomicam"), window->DesktopWindow());
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Until it has appeared the window is nobody's to find, so no peer waits behind its start-up;
// then it joins once, under its title, and a window that ended first never joins.
TEST_F(MainWindowTest, TheWindowJoinsTheDesktopOnceItHasAppeared) {
    // StartUp and not Open, so the join is still waiting on its timer and the moment before it can
    // be seen.
    StartUp();
    EXPECT_FALSE(desktop.FindWindow(u"", u"Vomicam"));
    EXPECT_TRUE(timers.IsRunning(TIMER_JOIN_DESKTOP));
    timers.Advance(10);
    ASSERT_TRUE(window->DesktopWindow());
    EXPECT_EQ(desktop.FindWindow(u"", u"Vomicam"), window->DesktopWindow());
    EXPECT_FALSE(timers.IsRunning(TIMER_JOIN_DESKTOP));

    // The second half ends the window between its start-up and the join. The ten milliseconds
    // would have been enough for the tick, so an empty DesktopWindow shows that ending it stopped
    // the join.
    window.reset();
    StartUp();
    window->OnOK();
    timers.Advance(10);
    EXPECT_FALSE(window->DesktopWindow());
}

TEST_F(MainWindowTest, TheRecorderStartsAfterTheDisplayKeysAndBeforeTheSavePathIsRewritten) {
    profiles.SetText(settingsFiles.FileOf(settings::kRecorderProfile), "[Publish]\nSavePath=/elsewhere/kestro.mp4\n");
    std::u16string savePathSeen;
    int widthSeen = 0;
    // The callback samples the profile at the moment the recorder is launched. By then the width
    // must be written, while SavePath must still hold the old value; it becomes kestro.mp4 in the
    // save folder only later in the start-up.
    launcher.onStart = [&] {
        savePathSeen = settingsFiles.ReadSavePath(system.SystemDrive());
        widthSeen = settingsFiles.Read(settings::kBaseWidth);
    };
    Open();
    EXPECT_EQ(widthSeen, 2560);
    EXPECT_EQ(savePathSeen, u"/elsewhere/kestro.mp4");
    EXPECT_EQ(settingsFiles.ReadSavePath(system.SystemDrive()), settings::TextOf(SaveFolder() / "kestro.mp4"));
}

TEST_F(MainWindowTest, AutomaticDeletionClearsOldFilesOfThePreparedFolderAndTheFolderIsMadeAgain) {
    fs::create_directories(SaveFolder());
    std::ofstream(SaveFolder() / "old.mp4") << "x";
    // The file was written just now, so it counts as 50 hours old, past the limit of 24 set below.
    clock.Advance(50 * 3600);
    settingsFiles.Write(settings::kAutoDeleteHours, 24);

    Open();

    EXPECT_FALSE(fs::exists(SaveFolder() / "old.mp4"));
    EXPECT_TRUE(fs::is_directory(SaveFolder())) << "removed when it became empty, then made again";
    EXPECT_EQ(window->AutoDeleteEnabled(), 1);
    EXPECT_EQ(window->AutoDeleteHours(), 24);
}

TEST_F(MainWindowTest, WithAutomaticDeletionOffNothingIsListedForIt) {
    fs::create_directories(SaveFolder());
    std::ofstream(SaveFolder() / "old.mp4") << "x";
    // At 500 hours against a limit of one, the file would surely be deleted if deletion ran, so
    // only the switch can be what keeps it.
    clock.Advance(500 * 3600);
    settingsFiles.Write(settings::kAutoDeleteOn, 0);
    settingsFiles.Write(settings::kAutoDeleteHours, 1);

    Open();

    EXPECT_TRUE(fs::exists(SaveFolder() / "old.mp4"));
    EXPECT_EQ(window->AutoDeleteEnabled(), 0);
    EXPECT_EQ(window->AutoDeleteHours(), 48) << "the hours are read only when deletion is on";
    EXPECT_EQ(std::count(log.begin(), log.end(), "list kestroTemp *.*"), 0);
}

TEST_F(MainWindowTest, ARefusedSavePathLeavesWhateverItNamesAlone) {
    // A folder the old SavePath names, full of old files, and a system drive too long to use.
    const fs::path named = installation.Root() / "named";
    fs::create_directories(named);
    std::ofstream(named / "keep.mp4") << "x";
    clock.Advance(500 * 3600);
    // With the old path still in the profile, a start-up that went on after refusing the new one
    // would clear this folder: keep.mp4 is 500 hours old by the advanced clock.
    settingsFiles.WriteSavePath(settings::TextOf(named / "kestro.mp4"));
    SetVariable("VOMICAM_SYSTEM_DRIVE", installation.Root() / std::string(120, 'd'));

    Open();

    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(fs::exists(named / "keep.mp4"));
    // rfind with position 0 can match only at the start, so this counts the entries beginning with
    // "mkdir". No folder may be made after the refusal.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& e) { return e.rfind("mkdir", 0) == 0; }), 0);
}

TEST_F(MainWindowTest, TheGuideShowsOnceJustAfterTheWindowWhenTheFlagIsExactlyOne) {
    // The 1 comes last on purpose. Its start-up resets the flag, and the start after the loop,
    // which writes nothing, then shows that the guide stays away.
    for (int flag : {0, 2, -1, 1}) {
        log.clear();
        settingsFiles.Write(settings::kShowGuide, flag);
        Open();
        timers.Advance(10);  // the shortest period a timer has
        const bool shown = std::count(log.begin(), log.end(), "dialog guide") == 1;
        EXPECT_EQ(shown, flag == 1) << flag;
        // Whichever value the flag had, no guide timer may be left running, or the guide would
        // open again at its next tick.
        EXPECT_FALSE(timers.IsRunning(TIMER_SHOW_GUIDE)) << flag;
        window.reset();
    }
    log.clear();
    Open();
    timers.Advance(10);
    EXPECT_EQ(std::count(log.begin(), log.end(), "dialog guide"), 0) << "the next start";
}

TEST_F(MainWindowTest, NoTimerRunsItsWorkOnceTheWindowHasEnded) {
    settingsFiles.Write(settings::kShowGuide, 1);
    // With the game's window present a living main window would be recording after 61 seconds, as
    // the clip library test shows. The 70 seconds below pass that point, so a recording that has
    // not begun proves the ended window did no work.
    desktop.AddForeignWindow(u"RiotWindowClass", u"League of Legends (TM) Client");
    Open();
    window->OnClose();  // before the guide's tick came
    timers.Advance(70000);
    EXPECT_EQ(std::count(log.begin(), log.end(), "dialog guide"), 0);
    EXPECT_FALSE(window->Cycle().InGameRecording());
}

TEST_F(MainWindowTest, TheHintNamesWhateverKeyTheProfileHolds) {
    const struct {
        const char* value;
        // Key 113 is covered by the commands table, as F2. Here 4 is a mouse button, 112 a
        // function key, and 7 has no name of its own, so the hint says "Unknown" instead of
        // leaving a gap.
        std::u16string name;
    } cases[] = {{"4", u"鼠标中间"}, {"112", u"F1"}, {"7", u"Unknown"}};
    for (const auto& c : cases) {
        profiles.SetText(settingsFiles.FileOf(settings::kRecorderProfile),
                         std::string("[Publish]\nStartStreamHotkey=") + c.value + "\n");
        Open();
        EXPECT_EQ(view.status, u"按" + c.name + u"键开始录制，自动录制28秒") << c.value;
        window.reset();
    }
}

TEST_F(MainWindowTest, WithoutAutomaticLoginNothingIsPostedAndTheFlagReadsLoggedOut) {
    // Stands for a flag left over from an earlier run. Start-up has to clear it when it does not
    // log in by itself.
    settingsFiles.Write(settings::kLoggedIn, 1);
    Open();
    EXPECT_EQ(std::count(log.begin(), log.end(), "post pcAutoLogin"), 0);
    EXPECT_EQ(settingsFiles.Read(settings::kLoggedIn), 0);
    EXPECT_EQ(view.account, u"");
}

TEST_F(MainWindowTest, TheRecordersNoticesAndTheSystemCloseReachTheirHandlers) {
    Open();
    const auto own = *window->DesktopWindow();
    EXPECT_EQ(desktop.Deliver(own, protocol::WM_RECORDER_STARTED, 7, 7), 0);
    EXPECT_EQ(view.status, std::u16string(50, u' ') + u"正在录制...");
    // The first parameter carries the stamp as a decimal number, read in pairs of digits:
    // 1214093015 becomes 12-14-09-30-15.
    EXPECT_EQ(desktop.Deliver(own, protocol::WM_RECORDER_FINISHED, 1214093015, 0), 0);
    EXPECT_EQ(view.status, std::u16string(54, u' ') + u"录制结束");
    EXPECT_EQ(window->Cycle().RecordingStamp(), u"12-14-09-30-15");
    EXPECT_TRUE(timers.IsRunning(recording::TIMER_EXTRACT_CLIPS));
    // Start-up has already set the reminder going. It is stopped here so that finding it running
    // after the mark can only be the mark's doing.
    timers.KillTimer(recording::TIMER_REMINDER);
    EXPECT_EQ(desktop.Deliver(own, protocol::WM_RECORDER_MARK, 0, 0), 0);
    EXPECT_TRUE(timers.IsRunning(recording::TIMER_REMINDER)) << "a mark restarts the reminder";
    EXPECT_EQ(desktop.Deliver(own, 1322, 0, 0), 0) << "not a message of the main window";

    log.clear();
    EXPECT_EQ(desktop.Deliver(own, WM_CLOSE, 0, 0), 0);
    // The 2 is IDCANCEL, the result a close ends with; OnOK logs 1 instead.
    EXPECT_EQ(log.back(), "view: end 2");
    EXPECT_EQ(launcher.terminated, std::vector<std::uint32_t>{window->RecorderPid()});
}

TEST_F(MainWindowTest, TheCommandsTable) {
    struct Case {
        const char* name;
        // Runs after Open, because start-up without automatic login clears the logged-in flag and
        // would undo what a case sets. The log is emptied afterwards, so expected holds only what
        // the command itself causes.
        std::function<void(MainWindowTest&)> prepare;
        std::function<void(MainWindow&)> command;
        EventLog expected;
    };
    const auto loggedIn = [](MainWindowTest& t) {
        t.state.StoreNickname(u"召唤师");
        t.state.SetLoggedIn(true);
    };
    const Case cases[] = {
        {"settings, the hint is read again even after cancel",
         [](MainWindowTest& t) {
             t.whileOpen["settings"] = [&t] { t.settingsFiles.WriteStartHotkey(113); };
         },
         [](MainWindow& w) { w.OnSettings(); },
         {"dialog settings", "view: status 按F2键开始录制，自动录制28秒", "view: repaint"}},
        {"connect device", {}, [](MainWindow& w) { w.OnConnectDevice(); }, {"dialog connect device"}},
        {"clip library left with cancel while logged in shows the nickname", loggedIn,
         [](MainWindow& w) { w.OnClipLibrary(); },
         {"dialog clip library", "view: account 昵称：召唤师", "view: repaint"}},
        {"clip library left with OK changes nothing",
         [&](MainWindowTest& t) {
             loggedIn(t);
             t.answers["clip library"] = IDOK;
         },
         [](MainWindow& w) { w.OnClipLibrary(); }, {"dialog clip library"}},
        {"clip library while logged out changes nothing", {}, [](MainWindow& w) { w.OnClipLibrary(); },
         {"dialog clip library"}},
        {"about", {}, [](MainWindow& w) { w.OnAbout(); }, {"dialog about"}},
        {"minimise", {}, [](MainWindow& w) { w.OnMinimise(); }, {"view: minimise"}},
        {"login with OK and the flag set shows the nickname",
         [&](MainWindowTest& t) {
             t.answers["login"] = IDOK;
             t.whileOpen["login"] = [&t, loggedIn] { loggedIn(t); };
         },
         [](MainWindow& w) { w.OnLogin(); }, {"dialog login", "view: account 昵称：召唤师", "view: repaint"}},
        {"login cancelled only repaints", {}, [](MainWindow& w) { w.OnLogin(); }, {"dialog login", "view: repaint"}},
        {"login with OK and a flag of 2 is not logged in",
         [&](MainWindowTest& t) {
             t.answers["login"] = IDOK;
             // Only a flag of exactly 1 counts as logged in. With 2 the dialog's OK leads to a
             // repaint but no nickname, the same as a cancel.
             t.whileOpen["login"] = [&t] { t.settingsFiles.Write(settings::kLoggedIn, 2); };
         },
         [](MainWindow& w) { w.OnLogin(); }, {"dialog login", "view: repaint"}},
        {"clip library left with cancel and a flag of 2 changes nothing",
         [](MainWindowTest& t) { t.settingsFiles.Write(settings::kLoggedIn, 2); }, [](MainWindow& w) { w.OnClipLibrary(); },
         {"dialog clip library"}},
        {"start is a mark request", {}, [](MainWindow& w) { w.OnStart(); }, {"timer 5 900000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        whileOpen.clear();
        // The profile is shared by all cases, so a flag of 1 or 2 may remain from the one before.
        // Starting a new window puts it back to 0, which the logged-out cases rely on.
        Open();
        if (c.prepare) c.prepare(*this);
        log.clear();
        c.command(*window);
        EXPECT_EQ(log, c.expected);
        EXPECT_TRUE(launcher.terminated.empty());
        window.reset();
    }
}

TEST_F(MainWindowTest, HelpOpensTheHelpFileThroughTheShell) {
    Open();
    window->OnHelp();
    // The help file goes to the shell, a separate launcher from the one that starts the recorder,
    // so it never shows among the recorder's events.
    EXPECT_EQ(shell.opened, std::vector<std::string>{Native("/vomicam/Help/help.chm")});
}

TEST_F(MainWindowTest, TheClipLibraryWaitsWhileClipsAreBeingMade) {
    desktop.AddForeignWindow(u"RiotWindowClass", u"League of Legends (TM) Client");
    Open();
    // One second and then sixty more, with the game's window on the desktop, bring the cycle to an
    // in-game recording; the next line makes sure of it before marks are set.
    timers.Advance(1000 + 60000);
    ASSERT_TRUE(window->Cycle().InGameRecording());
    window->OnStart();
    window->OnStart();
    log.clear();
    window->OnClipLibrary();
    // Both marks are already set, yet the pending count is 0 as long as the recording runs. The
    // clip library itself does not open, since the progress dialog is the only entry.
    EXPECT_EQ(log, EventLog{"dialog progress 0"}) << "during the recording";

    const auto own = *window->DesktopWindow();
    desktop.Deliver(own, protocol::WM_RECORDER_FINISHED, 1, 0);
    log.clear();
    window->OnClipLibrary();
    // Once the recorder reports its end the two marks turn into work, one tick for each, and the
    // library still gives way to the progress dialog.
    EXPECT_EQ(log, EventLog{"dialog progress 2"}) << "two marks, two ticks to wait";
}

TEST_F(MainWindowTest, CloseLogsOutTellsTheRecorderWithinTenSecondsAndEndsOnce) {
    settingsFiles.Write(settings::kLoggedIn, 1);
    Open();
    int closesWhileTelling = 0;
    desktop.RemoveWindow(recorderWindow);
    // The replacement window answers the shutdown message by delivering another close, so OnClose
    // is entered again while the first call is still waiting for the reply. The returned 0 is that
    // reply.
    desktop.AddForeignWindow(u"OBSWindowClass", u"KestroSr", [&](const FakeDesktop::Sent&) {
        // A second system close while the recorder is being told.
        desktop.Deliver(*window->DesktopWindow(), WM_CLOSE, 0, 0);
        ++closesWhileTelling;
        return std::optional<std::int64_t>(0);
    });
    log.clear();

    window->OnClose();

    EXPECT_EQ(settingsFiles.Read(settings::kLoggedIn), 0);
    EXPECT_EQ(desktop.SentNumbers(), std::vector<std::uint32_t>{protocol::WM_RECORDER_SHUTDOWN});
    EXPECT_EQ(desktop.TimeoutsGiven(), std::vector<std::chrono::milliseconds>{std::chrono::seconds(10)});
    EXPECT_EQ(closesWhileTelling, 1);
    // A second close that did the work again would end the recorder twice and log two "view: end
    // 2" entries. One of each shows that the nested call was let pass without effect.
    EXPECT_EQ(launcher.terminated.size(), 1u);
    EXPECT_EQ(log, EventLog{"view: end 2"});
}

// Enter ends the program as the close does, recorder and all, but keeps the player logged in.
TEST_F(MainWindowTest, OkEndsTheRecorderAsTheCloseDoesAndKeepsTheLoggedInFlag) {
    Open();
    // Written after Open, since start-up would have reset it to 0. That it still reads 1
    // afterwards is what sets OnOK apart from OnClose, which logs the player out.
    settingsFiles.Write(settings::kLoggedIn, 1);
    log.clear();

    window->OnOK();

    EXPECT_EQ(settingsFiles.Read(settings::kLoggedIn), 1);
    EXPECT_EQ(desktop.SentNumbers(), std::vector<std::uint32_t>{protocol::WM_RECORDER_SHUTDOWN});
    EXPECT_EQ(launcher.terminated, std::vector<std::uint32_t>{window->RecorderPid()});
    EXPECT_EQ(log, EventLog{"view: end 1"});
}

}  // namespace
