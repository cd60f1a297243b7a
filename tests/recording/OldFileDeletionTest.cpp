#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

#include "tests/support/FakeClock.h"
#include "KESTROUI/recording/OldFileDeletion.h"
#include "tests/support/MemoryFileSystem.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/ScriptedMessageBox.h"

using namespace recording;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The time the fake clock shows; AgedBy counts back from it, so the two must share this value.
constexpr std::int64_t kNow = 1'700'000'000;
const fs::path kSave = "/drive/kestroTemp";

// Gives the time stamp of a file that is this old at kNow. A negative age lies in the future.
MemoryFileSystem::Time AgedBy(std::chrono::seconds age) {
    return std::chrono::system_clock::time_point(std::chrono::seconds(kNow)) - age;
}

struct AgeCase {
    std::int64_t maxHours;
    std::chrono::seconds age;
    bool deleted;
};

// Keeps the listing of the cases readable (and free of padding bytes).
void PrintTo(const AgeCase& c, std::ostream* out) {
    *out << "limit " << c.maxHours << " h, age " << c.age.count() << " s";
}

class DeletionByAge : public testing::TestWithParam<AgeCase> {};

// The age is cut down to whole hours and must exceed the limit. With a limit of 48, an age of 48 h
// 59 min counts as 48 and stays, while 49 h goes.
TEST_P(DeletionByAge, DeletesFilesOlderThanTheLimitInWholeHours) {
    const auto& c = GetParam();
    MemoryFileSystem files;
    files.AddFile(kSave / "clip.mp4", AgedBy(c.age));
    files.AddFile(kSave / "young.mp4", AgedBy(0s));
    DeleteOldFiles(kSave, c.maxHours, files, FakeClock(kNow), RecordingLauncher());
    EXPECT_EQ(!files.Exists(kSave / "clip.mp4"), c.deleted);
    // A negative limit takes files of age zero too, so the young file is expected to stay just for
    // limits from 0 up.
    EXPECT_TRUE(files.Exists(kSave / "young.mp4") || c.maxHours < 0);
}

// The edges of the rule: with limit 0 a file of 59 min 59 s counts as 0 hours and stays, and one
// of exactly 1 h goes. With limit -1 even age 0 is above the limit.
INSTANTIATE_TEST_SUITE_P(Limits, DeletionByAge,
                         testing::Values(AgeCase{48, 48h + 59min, false}, AgeCase{48, 49h, true},
                                         AgeCase{0, 59min + 59s, false}, AgeCase{0, 1h, true},
                                         AgeCase{-1, 0s, true},
                                         // a file from the future is young
                                         AgeCase{0, -100h, false}),
                         [](const testing::TestParamInfo<AgeCase>& row) {
                             // Test names can't hold a minus sign, so it is written as a word: a
                             // limit of 48 with 48 h 59 min becomes Limit48h_Age176340s.
                             const auto sign = [](std::int64_t v) { return (v < 0 ? "Minus" : "") + std::to_string(v < 0 ? -v : v); };
                             return "Limit" + sign(row.param.maxHours) + "h_Age" + sign(row.param.age.count()) + "s";
                         });

TEST(DeleteOldFiles, AnAllOldFolderGoesEntirelyWithItsHiddenEntriesAndSubFolders) {
    MemoryFileSystem files;
    files.AddFile(kSave / ".hidden", AgedBy(100h));
    files.AddFile(kSave / "2130-01-a.mp4", AgedBy(100h));
    files.AddFile(kSave / "2130-01-a" / "1.jpg", AgedBy(100h));
    files.AddFolder(kSave / "empty" / "deeper", AgedBy(100h));
    // The trailing slash is on purpose: a save folder spelled this way must be emptied and removed
    // just the same.
    DeleteOldFiles(kSave.string() + "/", 48, files, FakeClock(kNow), RecordingLauncher());
    EXPECT_FALSE(files.Exists(kSave));
}

// Old files go even beside a folder that stays, and the empty folder goes too. The young file
// keeps frames/deep, frames and the save folder, since a folder can be removed only once it is
// empty.
TEST(DeleteOldFiles, AFolderWithAYoungFileStaysAndSoDoesEveryFolderAboveIt) {
    MemoryFileSystem files;
    files.AddFile(kSave / "old.mp4", AgedBy(100h));
    files.AddFile(kSave / "frames" / "deep" / "young.jpg", AgedBy(1h));
    files.AddFile(kSave / "frames" / "old.jpg", AgedBy(100h));
    files.AddFolder(kSave / "other", AgedBy(100h));
    DeleteOldFiles(kSave, 48, files, FakeClock(kNow), RecordingLauncher());
    EXPECT_EQ(files.AllPaths(), (std::vector<fs::path>{"/drive", kSave, kSave / "frames", kSave / "frames/deep",
                                                        kSave / "frames/deep/young.jpg"}));
}

TEST(DeleteOldFiles, WhatAnUnfinishedCutReadsOrWritesStays) {
    MemoryFileSystem files;
    files.AddFile(kSave / "12-14-09-30-15-tmp.mp4", AgedBy(100h));
    files.AddFile(kSave / "2130-01-12-14-09-30-15.mp4", AgedBy(100h));
    files.AddFile(kSave / "old.mp4", AgedBy(100h));
    RecordingLauncher jobs;
    // Both files are well past the limit of 48 hours; being in use by a job outweighs their age.
    // The third old file shows that the deletion did run.
    jobs.inUse = {kSave / "12-14-09-30-15-tmp.mp4", kSave / "2130-01-12-14-09-30-15.mp4"};
    DeleteOldFiles(kSave, 48, files, FakeClock(kNow), jobs);
    EXPECT_EQ(files.AllPaths(), (std::vector<fs::path>{"/drive", kSave, kSave / "12-14-09-30-15-tmp.mp4",
                                                        kSave / "2130-01-12-14-09-30-15.mp4"}));
}

// Links are judged like files: the one aged 100 h goes and the fresh one stays.
TEST(DeleteOldFiles, ALinkIsRemovedByItsOwnAgeAndNeverFollowed) {
    MemoryFileSystem files;
    files.AddLink(kSave / "elsewhere", AgedBy(100h));
    files.AddLink(kSave / "fresh-link", AgedBy(0s));
    DeleteOldFiles(kSave, 48, files, FakeClock(kNow), RecordingLauncher());
    EXPECT_FALSE(files.Exists(kSave / "elsewhere"));
    EXPECT_TRUE(files.Exists(kSave / "fresh-link"));
}

// The files are brand new, which would save them from DeleteOldFiles. The parent folder stays, and
// success shows no box.
TEST(DeleteFolderTree, RemovesEverythingWhateverItsAge) {
    MemoryFileSystem files;
    files.AddFile(kSave / "frames" / "1.jpg", AgedBy(0s));
    files.AddFile(kSave / "frames" / "sub" / ".x", AgedBy(0s));
    files.AddLink(kSave / "frames" / "link", AgedBy(0s));
    ScriptedMessageBox boxes;
    DeleteFolderTree(kSave / "frames", files, boxes);
    EXPECT_FALSE(files.Exists(kSave / "frames"));
    EXPECT_TRUE(files.Exists(kSave));
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The pinned file can't be removed, so sub stays, and because sub stays, frames does too: two
// folders, two boxes. The file next to sub is still deleted, so one failure doesn't stop the rest.
TEST(DeleteFolderTree, EachFolderThatStaysShowsItsErrorNumberInnermostFirst) {
    MemoryFileSystem files;
    files.AddFile(kSave / "frames" / "sub" / "open.jpg");
    files.AddFile(kSave / "frames" / "2.jpg");
    files.Pin(kSave / "frames" / "sub" / "open.jpg");
    ScriptedMessageBox boxes;
    DeleteFolderTree(kSave / "frames", files, boxes);
    EXPECT_FALSE(files.Exists(kSave / "frames" / "2.jpg"));
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    for (const auto& box : boxes.Boxes()) {
        // Spells the two-digit error number in UTF-16, digit by digit; on Linux ENOTEMPTY is 39,
        // which gives the characters 3 and 9.
        EXPECT_EQ(box.text, std::u16string(u"") + char16_t('0' + ENOTEMPTY / 10) + char16_t('0' + ENOTEMPTY % 10));
        EXPECT_EQ(box.caption, u"错误代码");
        EXPECT_EQ(box.buttons, ports::MessageBoxButtons::Ok);
    }
}

TEST(DeleteFolderTree, AMissingFolderShowsTheNotFoundNumber) {
    MemoryFileSystem files;
    ScriptedMessageBox boxes;
    DeleteFolderTree(kSave / "gone", files, boxes);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // 2 is ENOENT, the system's number for a missing file or folder.
    EXPECT_EQ(boxes.Boxes()[0].text, u"2");
}

}  // namespace
