/*
 * Runs the real recorder as a process in a temporary installation and checks what a main program
 * relies on: its notices, complete video files, and no capture left running. The fixture plays the
 * main program: it sends requests to the recorder, pumps messages until the expected notice has
 * been counted, and looks at the recorder's capture processes by pid. A test writes the save path
 * to the profile before START and waits for the started notice before it treats a recording as
 * running. Finished files are probed for their size and length.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "Recorder.h"
#include "KestroSrMessages.h"
#include "RecorderFixture.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/VirtualDisplay.h"
#include "KESTROUI/recording/ClipExtraction.h"
#include "platform/profile/ProfileFiles.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxSystemInfo.h"
#include "platform/profile/Configuration.h"
#include "platform/profile/Utf16.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace recorder;

namespace {

// Without a display by default, so the result does not depend on the screen of the machine. The
// variable is removed before a test starts the recorder, which would inherit it.
class KestroSr : public testing::Test, public RecorderFixture {
protected:
    void SetUp() override { unsetenv("DISPLAY"); }

    // START, some recording, STOP: the finished file named by the stamp that came back.
    fs::path RecordOnce(const fs::path& saveFolder) {
        // Can be used once per test: the waits below ask for a count of exactly 1, which a second
        // recording would pass by. A START that is already under way does no harm, since this one
        // is then ignored.
        EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_START), 0);
        EXPECT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_STARTED) == 1; }));
        // Long enough that the file has clearly more than the half second the tests ask for.
        PumpFor(std::chrono::milliseconds(1500));
        EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_STOP), 0);
        EXPECT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_FINISHED) == 1; }));
        // The notice carries the stamp as a number in wParam. Its text names the file, as
        // <stamp>-tmp.mp4 in the save folder.
        for (const auto& one : received)
            if (one.message == protocol::WM_RECORDER_FINISHED)
                return saveFolder / (StampTextOf(static_cast<std::int32_t>(one.wParam)) + "-tmp.mp4");
        // Reached when no finished notice came; the expectation above has failed by then, and the
        // empty path makes a check for the file fail too.
        return {};
    }
};

}  // namespace

TEST_F(KestroSr, RecordsIntoTheSavePathWrittenAfterItStartedAndReportsTheStamp) {
    ASSERT_TRUE(StartRecorder());
    // Spaces, quotes, a semicolon, $(x) and Chinese letters would break the path if a shell or a
    // narrow encoding got hold of it on the way to the capture.
    const auto saveFolder = install.SystemDrive() / "录像 $(x); 'folder'";
    // Only the folder of this path counts; the file name gives way to the one made from the stamp.
    WriteProfile(u"Publish", u"SavePath", text::FromUtf8((saveFolder / "kestro.mp4").string()));
    EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_SETTINGS_CHANGED), 0);
    EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_STOP), 0) << "a stop with nothing recording does nothing";

    EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_START), 0);
    // With the one inside RecordOnce, three STARTs are sent in all, and still a single started
    // notice may come.
    EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_START), 0) << "a second start while recording is ignored";
    const auto file = RecordOnce(saveFolder);
    EXPECT_EQ(Count(protocol::WM_RECORDER_STARTED), 1);
    ASSERT_TRUE(fs::exists(file)) << file;
    // Time for a second finished notice to arrive, should the recorder send one.
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(Count(protocol::WM_RECORDER_FINISHED), 1);
}

// A folder's window or the help viewer is titled "Vomicam" too, and may have come first: the
// notices go to the window of this installation's program only.
TEST_F(KestroSr, ItsNoticesReachTheInstallationsMainWindowAndNoStrangerTitledAlike) {
    int strangerReceived = 0;
    // The fixture's main window is taken away first, so that the stranger is registered before it
    // and a search by title alone would find the stranger.
    relay.reset();
    ASSERT_TRUE(desktop->RegisterWindow(u"CabinetWClass", u"Vomicam", [&](std::uint32_t, std::uint64_t, std::uint64_t) {
        ++strangerReceived;
        return std::int64_t{0};
    }));
    // Made again after the stranger. It must be running before the recorder has anything to
    // report, or the notices would have no window to go to.
    relay = std::make_unique<MainWindowRelay>(install.Root(), launcher, *desktop);
    ASSERT_TRUE(relay->Started());
    ASSERT_TRUE(StartRecorder());
    const auto saveFolder = install.SystemDrive() / "kestroTemp";
    WriteProfile(u"Publish", u"SavePath", text::FromUtf8((saveFolder / "kestro.mp4").string()));
    RecordOnce(saveFolder);
    EXPECT_EQ(Count(protocol::WM_RECORDER_STARTED), 1);
    // The stranger counts whatever message reaches it, so 0 also rules out a notice sent to both
    // windows.
    EXPECT_EQ(strangerReceived, 0);
}

TEST_F(KestroSr, TheRecordingIsACompleteVideoAtTheProfileSize) {
    ASSERT_TRUE(StartRecorder());
    const auto saveFolder = install.SystemDrive() / "kestroTemp";
    WriteProfile(u"Publish", u"SavePath", text::FromUtf8((saveFolder / "kestro.mp4").string()));
    const auto facts = Probe(RecordOnce(saveFolder));
    // The size set in the profile, not that of any screen.
    EXPECT_EQ(facts.width, 160);
    EXPECT_EQ(facts.height, 120);
    EXPECT_GT(facts.seconds, 0.5) << "the file was completed, its index written";
}

TEST_F(KestroSr, ASaveFolderThatIsAFileRecordsNothingAndTheNextStartWorks) {
    ASSERT_TRUE(StartRecorder());
    const auto notAFolder = install.SystemDrive() / "kestroTemp";
    // A plain file where the folder should be makes creating the folder fail.
    std::ofstream(notAFolder) << "x";
    WriteProfile(u"Publish", u"SavePath", text::FromUtf8((notAFolder / "kestro.mp4").string()));
    EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_START), 0);
    PumpFor(std::chrono::milliseconds(2000));
    EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_STOP), 0);
    // A start while the failed capture is still ending is ignored; on a loaded machine that
    // can take a while.
    const auto recorderPid = static_cast<pid_t>(recorder->Id());
    EXPECT_TRUE(PumpUntil([&] { return CapturesOf(recorderPid).empty(); }));
    // Both counts must still be 0: the failed start is not announced, and RecordOnce below waits
    // for counts of exactly 1.
    EXPECT_EQ(Count(protocol::WM_RECORDER_STARTED), 0);
    EXPECT_EQ(Count(protocol::WM_RECORDER_FINISHED), 0);
    std::ifstream in(install.RuntimeFolder() / "KestroSr.log");
    const std::string trace((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(trace.find("KestroSr: cannot make the save folder"), std::string::npos)
        << "the hidden recorder's failure is in the trace a player can send: " << trace;

    // No settings notice is sent for the new path, so the recorder has to read it from the profile
    // when the next START comes.
    const auto saveFolder = install.SystemDrive() / "elsewhere";
    WriteProfile(u"Publish", u"SavePath", text::FromUtf8((saveFolder / "kestro.mp4").string()));
    EXPECT_TRUE(fs::exists(RecordOnce(saveFolder)));
}

TEST_F(KestroSr, TheHotkeyMessageAndTheCommandLineBothMark) {
    ASSERT_TRUE(StartRecorder());
    // The first mark comes from the message sent straight to the recorder, the second from a
    // second KestroSr process run with --press-hotkey.
    EXPECT_EQ(SendToRecorder(KESTROSR_PRESS_HOTKEY), 0);
    EXPECT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_MARK) == 1; }));

    // Arrays rather than literals, because argv takes pointers to writable characters.
    char program[] = "./KestroSr", option[] = "--press-hotkey";
    char* argv[] = {program, option, nullptr};
    pid_t tool = 0;
    ASSERT_EQ(::posix_spawn(&tool, program, nullptr, nullptr, argv, environ), 0);
    // The mark is awaited before the tool is collected: a blocking waitpid here would stop the
    // pump while the mark is still on its way.
    EXPECT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_MARK) == 2; }));
    // Starts as -1 so that a waitpid that failed could not pass for a clean exit. A status of 0
    // means a normal exit with code 0.
    int status = -1;
    ::waitpid(tool, &status, 0);
    EXPECT_EQ(status, 0);
}

TEST_F(KestroSr, ShutdownEndsTheRecorderByItself) {
    ASSERT_TRUE(StartRecorder());
    // Kept from before the shutdown, since the process is looked up by its number afterwards.
    const auto pid = static_cast<pid_t>(recorder->Id());
    EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_SHUTDOWN), 0);
    // 'Z' is a process that has ended but has not been collected by its parent, this test. As
    // nothing here terminated it, it ended by itself.
    EXPECT_TRUE(PumpUntil([&] { return StateOf(pid) == 'Z'; }));
    EXPECT_FALSE(desktop->FindWindow(protocol::kRecorderWindowClass, u""));
}

TEST_F(KestroSr, ShutdownCompletesTheRecordingBeforeItIsAnsweredAndSendsNoNotice) {
    ASSERT_TRUE(StartRecorder());
    const auto saveFolder = install.SystemDrive() / "kestroTemp";
    WriteProfile(u"Publish", u"SavePath", text::FromUtf8((saveFolder / "kestro.mp4").string()));
    EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_START), 0);
    ASSERT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_STARTED) == 1; }));
    PumpFor(std::chrono::milliseconds(1500));
    const auto pid = static_cast<pid_t>(recorder->Id());
    // The pid of the capture is remembered so that this very process can be looked for later,
    // whatever else the recorder may have started by then.
    const auto capture = CapturesOf(pid);
    ASSERT_EQ(capture.size(), 1u);
    EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_SHUTDOWN), 0);
    // What the main program does next, at once: the recorder is terminated. Only ffmpeg is
    // looked for: a recorder built with LeakSanitizer may have its exit-time checker running.
    const auto after = CapturesOf(pid);
    recorder->Terminate();
    recorder.reset();
    // The processes were listed right after the answer and before the recorder was terminated, so
    // the kill cannot be what ended the capture.
    EXPECT_EQ(std::count(after.begin(), after.end(), capture[0]), 0) << "ffmpeg had ended when the answer came";
    // The file name is not known here because no notice brings the stamp, so the folder is listed.
    // It must hold one file.
    const auto files = std::vector(fs::directory_iterator(saveFolder), fs::directory_iterator());
    ASSERT_EQ(files.size(), 1u);
    const auto facts = Probe(files[0].path());
    EXPECT_EQ(facts.width, 160) << "complete and readable";
    // About 1.5 s were recorded; more than 1 s in the file shows that its end was not lost.
    EXPECT_GT(facts.seconds, 1.0);
    // A finished notice sent late would arrive in this time. The answer to the shutdown has
    // already told the main program that the file is complete.
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(Count(protocol::WM_RECORDER_FINISHED), 0);
}

TEST_F(KestroSr, TheFileBeingWrittenIsLockedSoTheLeftoverCleanUpKeepsIt) {
    ASSERT_TRUE(StartRecorder());
    const auto saveFolder = install.SystemDrive() / "kestroTemp";
    WriteProfile(u"Publish", u"SavePath", text::FromUtf8((saveFolder / "kestro.mp4").string()));
    EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_START), 0);
    ASSERT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_STARTED) == 1; }));
    // The recording is still running, so its file is found by listing the folder instead of by the
    // stamp.
    const auto files = std::vector(fs::directory_iterator(saveFolder), fs::directory_iterator());
    ASSERT_EQ(files.size(), 1u);
    const auto recording = files[0].path();

    // The objects a starting main program would use for its clean-up, pointed at this
    // installation.
    platform_linux::LinuxFileSystem fileSystem;
    Configuration configuration(install.ConfigurationFile());
    platform_linux::LinuxSystemInfo system(configuration);
    ProfileFiles profiles;
    const settings::SettingsFiles settingsFiles(profiles, settings::Installation(install.Root()));
    EXPECT_TRUE(fileSystem.IsBeingWritten(recording));
    // Run while the capture still writes. The same call further down deletes the file, so being
    // written is what saves it here.
    recording::DeleteLeftoverRecordings(settingsFiles, fileSystem, system, RecordingLauncher());
    EXPECT_TRUE(fs::exists(recording)) << "a main program started while we record leaves the file alone";

    EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_STOP), 0);
    ASSERT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_FINISHED) == 1; }));
    // The finished notice must not come before the file is let go, or a main program that acts on
    // it would still find the file in use.
    EXPECT_FALSE(fileSystem.IsBeingWritten(recording));
    // Probed before the clean-up, which removes the file.
    EXPECT_GT(Probe(recording).seconds, 0);
    recording::DeleteLeftoverRecordings(settingsFiles, fileSystem, system, RecordingLauncher());
    EXPECT_FALSE(fs::exists(recording)) << "once complete it is a leftover like any other";
}

TEST_F(KestroSr, ARecordingStopsTenSecondsAfterTheMainWindowHasGone) {
    ASSERT_TRUE(StartRecorder());
    const auto saveFolder = install.SystemDrive() / "kestroTemp";
    WriteProfile(u"Publish", u"SavePath", text::FromUtf8((saveFolder / "kestro.mp4").string()));
    EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_START), 0);
    ASSERT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_STARTED) == 1; }));
    // The main program ends through OK: its window goes, the recorder stays.
    CloseMainWindow();
    // Taken after the window has closed, so the time measured from here is not longer than the
    // time the window was gone.
    const auto gone = std::chrono::steady_clock::now();
    const auto pid = static_cast<pid_t>(recorder->Id());
    // 8 s is well within the limit of 10 s, so the capture must still be there.
    PumpFor(std::chrono::milliseconds(8000));
    EXPECT_EQ(CapturesOf(pid).size(), 1u) << "still recording within the 10 s";
    // The limit is generous, because after the 10 s the capture also has to complete its file.
    ASSERT_TRUE(PumpUntil([&] { return CapturesOf(pid).empty(); }, std::chrono::seconds(30)));
    // Counted from the last check that saw the window, up to a second before it went.
    EXPECT_GE(std::chrono::steady_clock::now() - gone, std::chrono::seconds(9));
    const auto files = std::vector(fs::directory_iterator(saveFolder), fs::directory_iterator());
    ASSERT_EQ(files.size(), 1u);
    // The recording ran for at least the 8 s waited above, so a file of 5 s or less would have
    // lost its end.
    EXPECT_GT(Probe(files[0].path()).seconds, 5) << "completed, not cut off";
    EXPECT_TRUE(desktop->FindWindow(protocol::kRecorderWindowClass, u"")) << "the recorder itself stays, ready for the next start";
}

TEST_F(KestroSr, KillingTheRecorderEndsItsCaptureWhichStillCompletesTheFile) {
    ASSERT_TRUE(StartRecorder());
    const auto saveFolder = install.SystemDrive() / "kestroTemp";
    WriteProfile(u"Publish", u"SavePath", text::FromUtf8((saveFolder / "kestro.mp4").string()));
    EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_START), 0);
    ASSERT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_STARTED) == 1; }));
    PumpFor(std::chrono::milliseconds(1500));
    // Read while the recorder lives, because its captures are found through its pid and could not
    // be found that way afterwards.
    const auto capture = CapturesOf(static_cast<pid_t>(recorder->Id()));
    ASSERT_EQ(capture.size(), 1u);
    // The recorder gets no chance to stop its capture in order, as it does on a shutdown. The
    // capture has to notice the loss and end by itself.
    EXPECT_TRUE(recorder->Terminate());
    recorder.reset();
    // Gone, or a zombie where nobody adopts orphans.
    EXPECT_TRUE(PumpUntil([&] { return StateOf(capture[0]) == 0 || StateOf(capture[0]) == 'Z'; }))
        << "no capture goes on filling the disk";
    // Looked at after the capture has ended; before that the file could still be without its
    // index.
    const auto files = std::vector(fs::directory_iterator(saveFolder), fs::directory_iterator());
    ASSERT_EQ(files.size(), 1u);
    const auto facts = Probe(files[0].path());
    EXPECT_EQ(facts.width, 160) << "readable: the capture completed its file";
    EXPECT_GT(facts.seconds, 0);
}

TEST_F(KestroSr, RecordsTheX11ScreenAndWatchesTheHotkeyWhenADisplayIsThere) {
    if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    // SetUp has removed DISPLAY, so the display started here is the one the recorder meets. It has
    // to be up before the recorder starts.
    VirtualDisplay display;
    ASSERT_TRUE(display.Running()) << "Xvfb did not start";

    // In the profile before the start, so the first hotkey works without a settings notice.
    WriteProfile(u"Publish", u"StartStreamHotkey", u"112");  // F1
    ASSERT_TRUE(StartRecorder());
    const auto saveFolder = install.SystemDrive() / "kestroTemp";
    WriteProfile(u"Publish", u"SavePath", text::FromUtf8((saveFolder / "kestro.mp4").string()));
    // The recording comes first and its facts are checked at the end, so the hotkey is pressed
    // while nothing is being recorded.
    const auto facts = Probe(RecordOnce(saveFolder));

    // The start hotkey, pressed on the display whatever window has the focus.
    ASSERT_TRUE(display.PressKey(0xffbe));  // the keysym of F1
    EXPECT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_MARK) == 1; }));
    // A new hotkey takes effect with the settings notice; the old one is let go.
    WriteProfile(u"Publish", u"StartStreamHotkey", u"113");  // F2
    EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_SETTINGS_CHANGED), 0);
    // F1, the old hotkey, is pressed before F2. If it were still watched, the count would reach 3
    // instead of 2.
    ASSERT_TRUE(display.PressKey(0xffbe));
    ASSERT_TRUE(display.PressKey(0xffbf));  // F2
    EXPECT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_MARK) == 2; }));
    // The wait above ends at 2, so a third mark gets this much time to show itself.
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(Count(protocol::WM_RECORDER_MARK), 2);

    EXPECT_EQ(facts.width, 160);
    EXPECT_EQ(facts.height, 120);
    EXPECT_GT(facts.seconds, 0.5);
    // The recorder belongs to the fixture and would outlive the local display, so it is ended
    // here, while its server still runs.
    recorder->Terminate();
    recorder.reset();
}
