// Clip extraction with the real ffmpeg, launched through the real, bounded launcher.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include "tests/support/FakeClock.h"
#include "KESTROUI/recording/ClipExtraction.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "tests/support/RealProcesses.h"
#include "RecordingFakes.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxProcessLauncher.h"
#include "platform/profile/ProfileFiles.h"
#include "tests/support/TempInstallation.h"

using namespace recording;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Stands for the moment the recording was asked for. Marks are absolute times in seconds, so a
// mark 30 s into the recording is kRequested + 30.
constexpr std::int64_t kRequested = 1'700'000'000;

// Runs whole extractions in a temporary installation. The tests use relative names such as
// kestroTemp and ./ffmpeg, so they count on the installation root being the current folder.
class ExtractionWithFfmpeg : public testing::Test {
protected:
    void SetUp() override { InstallFfmpegIn(installation.Root()); }

    // Puts the synthetic recording into the save folder under this name and cuts it. The save
    // folders are relative, so SavePath stays within its 99 units wherever the tree lies.
    void CutFrom(const fs::path& saveFolder, const std::string& recordingName, const std::u16string& stamp,
                 std::initializer_list<std::int64_t> marksAfter) {
        fs::create_directories(saveFolder);
        // The setting names a file, but what counts is its folder: recordings are looked for there
        // and clips are written there.
        settingsFiles.WriteSavePath(settings::TextOf(saveFolder / "kestro.mp4"));
        fs::copy_file(SyntheticRecording(BuildDir() / "test-media", 90, 160, 120), saveFolder / recordingName);
        Marks marks;
        marks.times[0] = kRequested;
        // Slot 0 holds the request time, so the count is raised before it serves as the index:
        // {30, 50, 60} fills slots 1 to 3 and leaves count at 3.
        for (const auto d : marksAfter) marks.times[static_cast<std::size_t>(++marks.count)] = kRequested + d;
        ExtractClips(stamp, marks, {settingsFiles, files, launcher, system, clock, localTime});
        // Detached: done when the batch has ended.
        ASSERT_TRUE(WaitUntil([&] { return !BatchesPendingIn(installation.RuntimeFolder() / "extraction"); }, 120s));
        // The batch's folder entry can go a moment before its processes do, hence a second, short
        // wait.
        EXPECT_TRUE(WaitUntil([&] { return ProcessesWorkingIn(installation.Root()).empty(); }, 5s)) << "nothing left running";
    }
    void ExpectClip(const fs::path& clip) {
        // 845 frames and 640 by 408 are what the extraction commands ask ffmpeg for, whatever the
        // recording's own picture size. The picture shares the clip's name, with the last
        // extension replaced by .JPG.
        EXPECT_EQ(FrameCount(clip), 845) << clip.filename();
        EXPECT_EQ(PictureSize(fs::path(clip).replace_extension(".JPG")), std::make_pair(640, 408)) << clip.filename();
    }

    // Must stay the first member: the settings, the launcher and the system info below take their
    // paths from it, and being destroyed last it outlives them.
    TempInstallation installation;
    ProfileFiles profiles;
    const settings::SettingsFiles settingsFiles{profiles, settings::Installation(installation.Root())};
    platform_linux::LinuxFileSystem files;
    platform_linux::LinuxProcessLauncher launcher{
        platform_linux::JobPool{JobRunnerProgram(), installation.RuntimeFolder() / "extraction", 2}};
    FixedSystemInfo system{installation.SystemDrive()};
    FakeClock clock;
    FixedLocalTime localTime;
};

// No record mode is written, so the default applies, which starts a clip 26 s before its mark:
// marks at 30, 50 and 60 s give clips from 4, 24 and 34 s.
TEST_F(ExtractionWithFfmpeg, ReplayModeCutsOneClipAndPicturePerMark) {
    const fs::path save = "kestroTemp";
    CutFrom(save, "12-14-09-30-15-tmp.mp4", u"12-14-09-30-15", {30, 50, 60});
    for (const char* clip : {"2130-01-12-14-09-30-15.mp4", "2130-02-12-14-09-30-15.mp4", "2130-03-12-14-09-30-15.mp4"})
        ExpectClip(save / clip);
}

// Mode 1 starts a clip at the mark itself, so these begin at 5, 30 and 55 s.
TEST_F(ExtractionWithFfmpeg, AdvanceModeCutsOneClipAndPicturePerMark) {
    settingsFiles.Write(settings::kRecordMode, 1);
    const fs::path save = "kestroTemp";
    CutFrom(save, "12-14-09-30-15-tmp.mp4", u"12-14-09-30-15", {5, 30, 55});
    for (const char* clip : {"2130-01-12-14-09-30-15.mp4", "2130-02-12-14-09-30-15.mp4", "2130-03-12-14-09-30-15.mp4"})
        ExpectClip(save / clip);
}

// Kills the job runner after its first clip appears, then lets a second launcher on the same job
// folder finish the batch. The recording has to survive until the last clip is made, since the
// remaining cuts read it.
TEST_F(ExtractionWithFfmpeg, ARunnerKilledMidBatchLosesNoClip) {
    const fs::path save = "kestroTemp";
    fs::create_directories(save);
    settingsFiles.WriteSavePath(settings::TextOf(save / "kestro.mp4"));
    const fs::path recording = save / "12-14-09-30-15-tmp.mp4";
    fs::copy_file(SyntheticRecording(BuildDir() / "test-media", 90, 160, 120), recording);
    Marks marks;
    marks.times[0] = kRequested;
    for (const std::int64_t d : {30, 50, 60}) marks.times[static_cast<std::size_t>(++marks.count)] = kRequested + d;
    ExtractClips(u"12-14-09-30-15", marks, {settingsFiles, files, launcher, system, clock, localTime});
    // The first clip's file shows that the runner is at work, with later clips still to come.
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(save / "2130-01-12-14-09-30-15.mp4"); }, 60s));
    // The runner's ffmpeg children may work in the same folder, so the process is picked by its
    // name in /proc. Linux cuts that name to 15 characters; this one has 12 and fits whole.
    const auto runner = [&] {
        for (const int pid : ProcessesWorkingIn(installation.Root())) {
            std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
            std::string name;
            if (std::getline(comm, name) && name == "vomicam-jobs") return pid;
        }
        return 0;
    }();
    // Guards the kill below: pid 0 would send SIGKILL to the test's own process group.
    ASSERT_GT(runner, 0);
    ::kill(runner, SIGKILL);
    // A killed process keeps its /proc entry until it is reaped, so the entry's absence proves
    // that it is really gone.
    ASSERT_TRUE(WaitUntil([&] { return !fs::exists("/proc/" + std::to_string(runner)); }, 10s));

    // Until the batch is taken over, what it still has to make is not ready and what it reads stays.
    EXPECT_TRUE(launcher.IsBeingMade(save / "2130-03-12-14-09-30-15.mp4"));
    DeleteLeftoverRecordings(settingsFiles, files, system, launcher);
    EXPECT_TRUE(fs::exists(recording));

    // Plays the program's next start: a new launcher that knows of the batch just through the job
    // folder both share.
    platform_linux::LinuxProcessLauncher nextStart(
        platform_linux::JobPool{JobRunnerProgram(), installation.RuntimeFolder() / "extraction", 2});
    nextStart.TakeOverUnfinished();
    ASSERT_TRUE(WaitUntil([&] { return !BatchesPendingIn(installation.RuntimeFolder() / "extraction"); }, 120s));
    for (const char* clip : {"2130-01-12-14-09-30-15.mp4", "2130-02-12-14-09-30-15.mp4", "2130-03-12-14-09-30-15.mp4"})
        ExpectClip(save / clip);
    // The same call spared the recording while the batch was unfinished; now no job needs it.
    DeleteLeftoverRecordings(settingsFiles, files, system, nextStart);
    EXPECT_FALSE(fs::exists(recording)) << "a leftover once its clips are made";
}

// Folder and file names carry quotes, semicolons and command substitutions. If a shell ever read
// them, touch would leave a file named pwned in the working folder or the save folder.
TEST_F(ExtractionWithFfmpeg, HostileNamesYieldTheirClipsAndRunNothingElse) {
    const fs::path save = "a b \"q\" 'q' $(touch pwned) ;touch pwned; 录像";
    const std::string name = "x $(touch pwned);'\"-00-00-00-00-05-tmp.mp4";
    CutFrom(save, name, u"00-00-00-00-05", {30});
    ExpectClip(save / "2130-01-x $(touch pwned);'\"-00-00-00-00-05.mp4");
    EXPECT_FALSE(fs::exists(installation.Root() / "pwned"));
    EXPECT_FALSE(fs::exists(save / "pwned"));
}

// ffmpeg's image writer reads a percent sign in an output name as a number pattern, so a%d could
// turn into a1. Both the clips and the pictures must land in the folder as it is spelled.
TEST_F(ExtractionWithFfmpeg, SaveFoldersWithPercentSignsGetEveryClipAndPictureUnderItsName) {
    for (const std::string name : {"100%", "a%d", "a%%b"}) {
        const fs::path save = name;
        CutFrom(save, "00-00-00-00-05-tmp.mp4", u"00-00-00-00-05", {30, 40});
        ExpectClip(save / "2130-01-00-00-00-00-05.mp4");
        ExpectClip(save / "2130-02-00-00-00-00-05.mp4");
        // Five entries: the recording, two clips and two pictures.
        EXPECT_EQ(std::distance(fs::directory_iterator(save), fs::directory_iterator()), 5) << name << ": nothing else";
    }
    EXPECT_FALSE(fs::exists("a1") || fs::exists("100")) << "no name read as a pattern";
}

TEST_F(ExtractionWithFfmpeg, APictureSequenceLandsInAFolderWithPercentSigns) {
    for (const std::string name : {"100%", "a%d", "a%%b"}) {
        const fs::path frames = fs::path(name) / "frames";
        fs::create_directories(frames);
        // Three seconds at one picture per second give 1.JPG to 3.JPG. PictureSequence must keep
        // the folder's percent signs literal while the %d of the file name still counts.
        ASSERT_EQ(RunAndWait({"./ffmpeg", "-t", "3", "-i", SyntheticRecording(BuildDir() / "test-media", 90, 160, 120).string(),
                              "-r", "1", "-s", "400*225", PictureSequence(frames, "%d.JPG"), "-y"}),
                  0);
        EXPECT_EQ(PictureSize(frames / "1.JPG"), std::make_pair(400, 225)) << name;
        EXPECT_TRUE(fs::exists(frames / "3.JPG")) << name;
    }
}

TEST_F(ExtractionWithFfmpeg, ACapitalExtensionKeepsItInTheClipName) {
    const fs::path save = "kestroTemp";
    CutFrom(save, "name-00-00-00-00-05-tmp.MP4", u"00-00-00-00-05", {30});
    ExpectClip(save / "2130-01-name-00-00-00-00-05.MP4.mp4");
}

// The batch must still come to an end without its program, or the wait in CutFrom would fail. The
// one entry left is the recording.
TEST_F(ExtractionWithFfmpeg, AMissingFfmpegYieldsNothingAndReportsNothing) {
    fs::remove("ffmpeg");
    const fs::path save = "kestroTemp";
    CutFrom(save, "s-tmp.mp4", u"s", {30});
    EXPECT_EQ(std::distance(fs::directory_iterator(save), fs::directory_iterator()), 1);
}

}  // namespace
