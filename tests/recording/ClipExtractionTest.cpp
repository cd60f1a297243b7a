/*
 * Checks the ffmpeg command lines that clip extraction builds, and which files the clean-up of
 * leftover recordings spares, without running ffmpeg. The first tests call the naming, window and
 * output functions directly. The fixture tests put recordings into an in-memory file system,
 * extract with a set of marks and compare the argument lists kept by the launcher with those the
 * Clip and Picture helpers build. A clip's command comes right before its picture's, so the
 * commands of one recording lie in pairs. The last test works on a real disk, where the save
 * folder turns out to be a file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/FakeClock.h"
#include "KESTROUI/recording/ClipExtraction.h"
#include "KESTROUI/recording/ClipNaming.h"
#include "KESTROUI/recording/OldFileDeletion.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "tests/support/LocalPlatform.h"
#include "tests/support/MemoryFileSystem.h"
#include "RecordingFakes.h"
#include "tests/support/MemoryProfiles.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/TempInstallation.h"
#include "platform/profile/Utf8Path.h"

using namespace recording;
namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

namespace {

// Goes into slot 0 of the marks; a mark's place in the recording is its distance in seconds from
// this time.
constexpr std::int64_t kRequested = 1'700'000'000;

// Builds marks from offsets: MarksAt({30, 60}) has count 2, with kRequested + 30 in slot 1 and
// kRequested + 60 in slot 2. An empty list leaves count at 0 with the request time still set.
Marks MarksAt(std::initializer_list<std::int64_t> secondsAfterRequest) {
    Marks marks;
    marks.times[0] = kRequested;
    for (const auto d : secondsAfterRequest) marks.times[static_cast<std::size_t>(++marks.count)] = kRequested + d;
    return marks;
}

// An absolute path of the platform the test runs on: "/…" here, on the current drive on Windows.
fs::path Rooted(const fs::path& below) { return fs::current_path().root_path() / below; }
// A path as ffmpeg is given it: UTF-8, in the platform's separators.
std::string Arg(fs::path path) { return text::Utf8Of(path.make_preferred()); }

// The installation's ffmpeg, as the program names it.
const fs::path kFfmpeg = settings::Installation(".").File(settings::kFfmpegProgram);

// The expected command for a clip. Tests below index into it: 2 is the start, 4 the input, 7 the
// output. With -ss ahead of -i ffmpeg seeks in the input, and -y overwrites an existing file
// without asking.
Argv Clip(const std::string& start, const std::string& input, const std::string& output) {
    return {text::Utf8Of(kFfmpeg), "-ss", start, "-i", input, "-vframes", "845", output, "-y"};
}

// The expected command for a still picture. Its output is at index 9, two places later than in a
// clip's command, because of the longer options.
Argv Picture(const std::string& position, const std::string& input, const std::string& output) {
    return {text::Utf8Of(kFfmpeg), "-ss", position, "-i", input, "-f", "image2", "-s", "640*408", output, "-y"};
}

TEST(ClipNaming, FollowsTheRule) {
    EXPECT_EQ(ClipBaseOf("12-14-09-30-15-tmp.mp4"), "12-14-09-30-15");
    // Both -tmp and .mp4 are removed wherever they occur, not just once at the end.
    EXPECT_EQ(ClipBaseOf("a-tmp-tmpb.mp4.mp4"), "ab");
    // The removal heeds case, so a capital extension stays in the base.
    EXPECT_EQ(ClipBaseOf("name.MP4"), "name.MP4");
    EXPECT_EQ(HourMinutePrefix(ports::HourMinute{21, 30}), "2130");
    // Hour and minute are joined without padding: 9:05 becomes 95, not 0905.
    EXPECT_EQ(HourMinutePrefix(ports::HourMinute{9, 5}), "95");
    // When the time can't be had, -1 stands in for both the hour and the minute.
    EXPECT_EQ(HourMinutePrefix(std::nullopt), "-1-1");
    EXPECT_EQ(ClipFileName("2130", 1, "b"), "2130-01-b.mp4");
    EXPECT_EQ(ClipFileName("2130", 99, "b"), "2130-99-b.mp4");
    EXPECT_EQ(PictureFileName("2130-01-b.mp4"), "2130-01-b.JPG");
    EXPECT_EQ(SeekPosition(65), "0:1:5");
    // Hours wrap at 24: 25 h and 61 s is 1 h, 1 min and 1 s into the next day.
    EXPECT_EQ(SeekPosition(25 * 3600 + 61), "1:1:1");
}

// One row: a record mode, a mark in seconds after the request, and the seek positions expected for
// the clip and for its picture.
struct ModeCase {
    int recordMode;
    std::int64_t markAfter;
    std::string start;
    std::string picture;
};

class ClipWindow : public testing::TestWithParam<ModeCase> {};

// Modes 0 and 2 start the clip 26 s before the mark but not before the recording's beginning; the
// other tested values, -1 and 7 among them, start at the mark. The picture is taken 20 s after the
// clip's start.
TEST_P(ClipWindow, StartsBeforeOrAtTheMarkByRecordMode) {
    const auto& c = GetParam();
    const fs::path save = Rooted("save");
    const auto commands =
        ClipCommands(kFfmpeg, save / "r-tmp.mp4", MarksAt({c.markAfter}), c.recordMode, ports::HourMinute{21, 30});
    EXPECT_EQ(commands, (std::vector<Argv>{Clip(c.start, Arg(save / "r-tmp.mp4"), Arg(save / "2130-01-r.mp4")),
                                           Picture(c.picture, Arg(save / "r-tmp.mp4"), Arg(save / "2130-01-r.JPG"))}));
}

// Traced for a mark at 100 s: mode 0 gives 100 - 26 = 74, so 0:1:14, with the picture at 94, so
// 0:1:34. Mode 1 gives 0:1:40 and 0:2:0. A mark at 10 s would start at -16 and is held at 0, which
// puts its picture at 20 s. The last row passes 24 hours and wraps.
INSTANTIATE_TEST_SUITE_P(Modes, ClipWindow,
                         testing::Values(ModeCase{0, 100, "0:1:14", "0:1:34"}, ModeCase{0, 26, "0:0:0", "0:0:20"},
                                         ModeCase{0, 10, "0:0:0", "0:0:20"}, ModeCase{2, 100, "0:1:14", "0:1:34"},
                                         ModeCase{1, 100, "0:1:40", "0:2:0"}, ModeCase{7, 100, "0:1:40", "0:2:0"},
                                         ModeCase{-1, 100, "0:1:40", "0:2:0"},
                                         ModeCase{1, 24 * 3600 + 3661, "1:1:1", "1:1:21"}),
                         [](const testing::TestParamInfo<ModeCase>& row) {
                             // Test names may hold just letters, digits and underscores, so a
                             // negative mode is spelled Minus. The row index keeps names distinct.
                             return "Mode" + std::to_string(row.index) + "_" +
                                    (row.param.recordMode < 0 ? "Minus" : "") + std::to_string(std::abs(row.param.recordMode)) +
                                    "_After" + std::to_string(row.param.markAfter) + "s";
                         });

// Connects the extraction to in-memory settings and files, a fixed time of 21:30 and a launcher
// that notes commands instead of running them.
class ExtractClipsTest : public testing::Test {
protected:
    // Where recordings are looked for while no save path has been written: kestroTemp on the
    // system drive.
    fs::path SaveFolder() const { return system.drive / "kestroTemp"; }
    void Extract(const std::u16string& stamp, const Marks& marks) {
        ExtractClips(stamp, marks, {settingsFiles, files, launcher, system, clock, localTime});
    }

    MemoryProfiles profiles;
    const settings::SettingsFiles settingsFiles{profiles, settings::Installation(".")};
    MemoryFileSystem files;
    RecordingLauncher launcher;
    FixedSystemInfo system{Rooted("drive")};
    FakeClock clock;
    FixedLocalTime localTime;
};

// In the default mode marks at 30, 60 and 90 s start clips at 4, 34 and 64 s, with pictures at 24,
// 54 and 84 s. The order matters too: a clip, its picture, then the next mark.
TEST_F(ExtractClipsTest, ThreeMarksGiveThreeClipsAndPicturesInOrder) {
    files.AddFile(SaveFolder() / "12-14-09-30-15-tmp.mp4");
    Extract(u"12-14-09-30-15", MarksAt({30, 60, 90}));
    const std::string in = Arg(SaveFolder() / "12-14-09-30-15-tmp.mp4");
    // Ends in the first digit of the two-digit clip number, so that 1, 2 or 3 can follow.
    const std::string out = Arg(SaveFolder() / "2130-0");
    EXPECT_EQ(launcher.launched,
              (std::vector<Argv>{Clip("0:0:4", in, out + "1-12-14-09-30-15.mp4"),
                                 Picture("0:0:24", in, out + "1-12-14-09-30-15.JPG"),
                                 Clip("0:0:34", in, out + "2-12-14-09-30-15.mp4"),
                                 Picture("0:0:54", in, out + "2-12-14-09-30-15.JPG"),
                                 Clip("0:1:4", in, out + "3-12-14-09-30-15.mp4"),
                                 Picture("0:1:24", in, out + "3-12-14-09-30-15.JPG")}));
}

TEST_F(ExtractClipsTest, RecordModeIsReadFromTheRecorderProfile) {
    settingsFiles.Write(settings::kRecordMode, 1);
    files.AddFile(SaveFolder() / "s-tmp.mp4");
    Extract(u"s", MarksAt({30}));
    ASSERT_EQ(launcher.launched.size(), 2u);
    // The start is the mark itself; the default mode would have given 0:0:4.
    EXPECT_EQ(launcher.launched[0][2], "0:0:30");
}

// The first call finds its recording but has no marks; the second has a mark, but no file name
// contains its stamp.
TEST_F(ExtractClipsTest, NoMarksOrNoMatchingRecordingRunNothing) {
    files.AddFile(SaveFolder() / "12-14-09-30-15-tmp.mp4");
    Extract(u"12-14-09-30-15", MarksAt({}));
    Extract(u"00-00-00-00-05", MarksAt({30}));
    EXPECT_TRUE(launcher.launched.empty());
}

// The count claims more marks than the 99 slots filled here, and the cut stops at 99. That makes
// 198 commands; clip n sits at index 2 * (n - 1), so clip 99 is at 196 and its picture at 197.
TEST_F(ExtractClipsTest, MoreThan99MarksCut99Clips) {
    files.AddFile(SaveFolder() / "s-tmp.mp4");
    Marks marks = MarksAt({});
    for (int i = 1; i <= 99; ++i) marks.times[static_cast<std::size_t>(i)] = kRequested + 30 + i;
    marks.count = 150;
    Extract(u"s", marks);
    ASSERT_EQ(launcher.launched.size(), 198u);
    EXPECT_EQ(launcher.launched[196][7], Arg(SaveFolder() / "2130-99-s.mp4"));
    EXPECT_EQ(launcher.launched[197][9], Arg(SaveFolder() / "2130-99-s.JPG"));
}

TEST_F(ExtractClipsTest, OnlyTheFileNameIsMatchedNeverTheFolderAbove) {
    // The stamp and "-tmp" in a folder name must neither select files nor change names.
    settingsFiles.WriteSavePath(settings::TextOf(system.drive / "x-tmp 00-00-00-00-05" / "kestro.mp4"));
    const fs::path folder = system.drive / "x-tmp 00-00-00-00-05";
    files.AddFile(folder / "00-00-00-00-05-tmp.mp4");
    files.AddFile(folder / "2130-01-00-00-00-00-07.mp4");  // an earlier clip
    // A folder can match the stamp and the extension, yet it is no recording and must not be cut.
    files.AddFolder(folder / "00-00-00-00-05.mp4");
    Extract(u"00-00-00-00-05", MarksAt({30}));
    ASSERT_EQ(launcher.launched.size(), 2u);
    EXPECT_EQ(launcher.launched[0][4], Arg(folder / "00-00-00-00-05-tmp.mp4"));
    EXPECT_EQ(launcher.launched[0][7], Arg(folder / "2130-01-00-00-00-00-05.mp4"));
}

// Both names contain the stamp and both reduce to the base s, so the two cuts write to the same
// clip name. The mark at 60 s gives a start of 34 s for either file.
TEST_F(ExtractClipsTest, ASecondFileWithTheStampIsCutFromTheSameMarks) {
    files.AddFile(SaveFolder() / "s-tmp.mp4");
    files.AddFile(SaveFolder() / "s.mp4");
    Extract(u"s", MarksAt({60}));
    ASSERT_EQ(launcher.launched.size(), 4u);
    EXPECT_EQ(launcher.launched[0][2], "0:0:34");
    EXPECT_EQ(launcher.launched[2][2], "0:0:34");
    EXPECT_EQ(launcher.launched[0][7], launcher.launched[2][7]);
}

// Listing accepts the extension in either case, while the naming removes it in lower case alone;
// hence the doubled extension.
TEST_F(ExtractClipsTest, ACapitalExtensionIsListedAndKeptInTheBase) {
    files.AddFile(SaveFolder() / "name-tmp.MP4");
    Extract(u"name", MarksAt({30}));
    ASSERT_EQ(launcher.launched.size(), 2u);
    EXPECT_EQ(launcher.launched[0][7], Arg(SaveFolder() / "2130-01-name.MP4.mp4"));
}

// Spaces, quotes, shell signs and non-ASCII letters must arrive unchanged, with no quoting added,
// as one element of the argument list. The name is used for both the folder and the file, and the
// empty stamp matches whatever recording lies there.
TEST_F(ExtractClipsTest, HostileNamesTravelAsSingleArguments) {
    const std::string names[] = {"a b", "q\"uo'te", "$(touch pwned)", "semi;colon", "录像 ünï", "-dash"};
    for (const auto& name : names) {
        launcher.launched.clear();
        const fs::path folder = system.drive / text::PathOfUtf8(name);
        settingsFiles.WriteSavePath(settings::TextOf(folder / "kestro.mp4"));
        files.AddFile(folder / text::PathOfUtf8(name + "-tmp.mp4"));
        Extract(u"", MarksAt({30}));
        ASSERT_EQ(launcher.launched.size(), 2u) << name;
        EXPECT_EQ(launcher.launched[0], Clip("0:0:4", Arg(folder / text::PathOfUtf8(name + "-tmp.mp4")),
                                             Arg(folder / text::PathOfUtf8("2130-01-" + name + ".mp4"))));
    }
}

// The image writer would read a percent sign as a pattern, so the picture's command gains -update
// 1 and -frames:v 1, which make it write one file under the literal name. The clip's command needs
// no change.
TEST_F(ExtractClipsTest, APercentInTheSaveFolderMakesThePictureNameLiteral) {
    for (const std::string name : {"100%", "a%d", "a%%b"}) {
        launcher.launched.clear();
        const fs::path folder = system.drive / name;
        settingsFiles.WriteSavePath(settings::TextOf(folder / "kestro.mp4"));
        files.AddFile(folder / "s-tmp.mp4");
        Extract(u"", MarksAt({30}));
        const std::string input = Arg(folder / "s-tmp.mp4");
        ASSERT_EQ(launcher.launched.size(), 2u) << name;
        EXPECT_EQ(launcher.launched[0], Clip("0:0:4", input, Arg(folder / "2130-01-s.mp4")));
        EXPECT_EQ(launcher.launched[1], (Argv{text::Utf8Of(kFfmpeg), "-ss", "0:0:24", "-i", input, "-f", "image2", "-s", "640*408",
                                              "-update", "1", "-frames:v", "1", Arg(folder / "2130-01-s.JPG"), "-y"}));
    }
}

// A single picture gets extra options when its path holds a percent sign. A sequence must keep %d
// working, so there the folder's percent signs are doubled instead: a%d becomes a%%d. Relative
// paths get a leading ./ in both.
TEST(PictureOutputs, OnlyAPercentChangesWhatFfmpegIsGiven) {
    EXPECT_EQ(SinglePictureOutput(Rooted("s/a.JPG")), Argv{Arg(Rooted("s/a.JPG"))});
    EXPECT_EQ(SinglePictureOutput("-s/a.JPG"), Argv{Arg("./-s/a.JPG")});
    EXPECT_EQ(SinglePictureOutput(Rooted("s%d/a.JPG")), (Argv{"-update", "1", "-frames:v", "1", Arg(Rooted("s%d/a.JPG"))}));
    EXPECT_EQ(PictureSequence(Rooted("s/f"), "%d.JPG"), Arg(Rooted("s/f/")) + "%d.JPG");
    EXPECT_EQ(PictureSequence(Rooted("1%/a%%b/a%d"), "%d.JPG"), Arg(Rooted("1%%/a%%%%b/a%%d/")) + "%d.JPG");
    EXPECT_EQ(PictureSequence("f", "%d.JPG"), Arg("./f/") + "%d.JPG");
}

// An output that began with -vf would be taken for an ffmpeg option; the leading ./ makes it a
// path.
TEST_F(ExtractClipsTest, ARelativeSaveFolderReachesFfmpegAsAPathNeverAsAnOption) {
    settingsFiles.WriteSavePath(u"-vf/kestro.mp4");
    files.AddFile("-vf/s-tmp.mp4");
    Extract(u"s", MarksAt({30}));
    ASSERT_EQ(launcher.launched.size(), 2u);
    EXPECT_EQ(launcher.launched[0][4], Arg("./-vf/s-tmp.mp4"));
    EXPECT_EQ(launcher.launched[0][7], Arg("./-vf/2130-01-s.mp4"));
}

// A leftover is a file whose own name has a lower-case -tmp and ends in .mp4. The folder's name
// has -tmp as well, so matching the whole path would delete the finished clips.
TEST_F(ExtractClipsTest, LeftoverRecordingsGoButClipsStayUnderAFolderNamedTmp) {
    const fs::path folder = system.drive / "kestro-tmp";
    settingsFiles.WriteSavePath(settings::TextOf(folder / "kestro.mp4"));
    files.AddFile(folder / "12-14-09-30-15-tmp.mp4");
    files.AddFile(folder / "old-TMP.mp4");
    files.AddFile(folder / "2130-01-12-14-09-30-15.mp4");
    files.AddFile(folder / "2130-01-12-14-09-30-15.JPG");
    files.AddFile(folder / "notes-tmp.txt");
    files.AddFile(folder / "12-14-10-00-00-tmp.mp4");
    // Stands for a recording still being written: a file that can't be opened for writing is left
    // alone.
    files.LockForWriting(folder / "12-14-10-00-00-tmp.mp4");
    files.AddFile(folder / "12-14-11-00-00-tmp.mp4");
    // Stands for a recording that an unfinished cut still has to read.
    launcher.inUse.insert(folder / "12-14-11-00-00-tmp.mp4");
    DeleteLeftoverRecordings(settingsFiles, files, system, launcher);
    EXPECT_FALSE(files.Exists(folder / "12-14-09-30-15-tmp.mp4"));
    for (const char* kept : {"old-TMP.mp4", "2130-01-12-14-09-30-15.mp4", "2130-01-12-14-09-30-15.JPG", "notes-tmp.txt",
                             "12-14-10-00-00-tmp.mp4", "12-14-11-00-00-tmp.mp4"})
        EXPECT_TRUE(files.Exists(folder / kept)) << kept;
}

}  // namespace

namespace {

// On the real file system: a save folder that is a file holds no recordings and loses nothing.
TEST(SaveFolderThatIsAFile, IsLeftAloneByEveryStep) {
    const TempInstallation installation(TempInstallation::CurrentFolder::Keep);
    MemoryProfiles profiles;
    const settings::SettingsFiles settingsFiles{profiles, settings::Installation(installation.Root())};
    const fs::path notAFolder = installation.SystemDrive() / "kestroTemp";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // steps run.
    std::ofstream(notAFolder) << "x";
    LocalFileSystem files;
    RecordingLauncher launcher;
    FixedSystemInfo system{installation.SystemDrive()};
    FakeClock clock;
    FixedLocalTime localTime;
    Marks marks;
    // With one mark the extraction can't stop early for lack of marks and has to deal with the
    // save folder.
    marks.count = 1;

    ExtractClips(u"", marks, {settingsFiles, files, launcher, system, clock, localTime});
    DeleteLeftoverRecordings(settingsFiles, files, system, launcher);
    // A limit of -1 makes files of age zero old enough, so the file's age can't be what saves it.
    DeleteOldFiles(notAFolder, -1, files, clock, launcher);

    EXPECT_TRUE(launcher.launched.empty());
    EXPECT_TRUE(fs::is_regular_file(notAFolder));
}

}  // namespace
