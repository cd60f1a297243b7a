#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <ostream>

#include "tests/support/FakeClock.h"
#include "KESTROUI/recording/OldFileDeletion.h"
#include "tests/support/MemoryFileSystem.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/TempInstallation.h"
#include "platform/linux/LinuxFileSystem.h"

using namespace recording;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr std::int64_t kNow = 1'700'000'000;
const fs::path kSave = "/drive/kestroTemp";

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

TEST_P(DeletionByAge, DeletesFilesOlderThanTheLimitInWholeHours) {
    const auto& c = GetParam();
    MemoryFileSystem files;
    files.AddFile(kSave / "clip.mp4", AgedBy(c.age));
    files.AddFile(kSave / "young.mp4", AgedBy(0s));
    DeleteOldFiles(kSave, c.maxHours, files, FakeClock(kNow), RecordingLauncher());
    EXPECT_EQ(!files.Exists(kSave / "clip.mp4"), c.deleted);
    EXPECT_TRUE(files.Exists(kSave / "young.mp4") || c.maxHours < 0);
}

INSTANTIATE_TEST_SUITE_P(Limits, DeletionByAge,
                         testing::Values(AgeCase{48, 48h + 59min, false}, AgeCase{48, 49h, true},
                                         AgeCase{0, 59min + 59s, false}, AgeCase{0, 1h, true},
                                         AgeCase{-1, 0s, true},
                                         // a file from the future is young
                                         AgeCase{0, -100h, false}),
                         [](const testing::TestParamInfo<AgeCase>& row) {
                             const auto sign = [](std::int64_t v) { return (v < 0 ? "Minus" : "") + std::to_string(v < 0 ? -v : v); };
                             return "Limit" + sign(row.param.maxHours) + "h_Age" + sign(row.param.age.count()) + "s";
                         });

TEST(DeleteOldFiles, AnAllOldFolderGoesEntirelyWithItsHiddenEntriesAndSubFolders) {
    MemoryFileSystem files;
    files.AddFile(kSave / ".hidden", AgedBy(100h));
    files.AddFile(kSave / "2130-01-a.mp4", AgedBy(100h));
    files.AddFile(kSave / "2130-01-a" / "1.jpg", AgedBy(100h));
    files.AddFolder(kSave / "empty" / "deeper", AgedBy(100h));
    DeleteOldFiles(kSave.string() + "/", 48, files, FakeClock(kNow), RecordingLauncher());
    EXPECT_FALSE(files.Exists(kSave));
}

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
    jobs.inUse = {kSave / "12-14-09-30-15-tmp.mp4", kSave / "2130-01-12-14-09-30-15.mp4"};
    DeleteOldFiles(kSave, 48, files, FakeClock(kNow), jobs);
    EXPECT_EQ(files.AllPaths(), (std::vector<fs::path>{"/drive", kSave, kSave / "12-14-09-30-15-tmp.mp4",
                                                        kSave / "2130-01-12-14-09-30-15.mp4"}));
}

TEST(DeleteOldFiles, ALinkIsRemovedByItsOwnAgeAndNeverFollowed) {
    MemoryFileSystem files;
    files.AddLink(kSave / "elsewhere", AgedBy(100h));
    files.AddLink(kSave / "fresh-link", AgedBy(0s));
    DeleteOldFiles(kSave, 48, files, FakeClock(kNow), RecordingLauncher());
    EXPECT_FALSE(files.Exists(kSave / "elsewhere"));
    EXPECT_TRUE(files.Exists(kSave / "fresh-link"));
}

// On the real file system: a link to a folder outside loses nothing of what it points at.
TEST(DeleteOldFilesOnDisk, LinksOutOfTheFolderAreNotFollowed) {
    TempInstallation installation;
    const fs::path save = installation.SystemDrive() / "kestroTemp";
    const fs::path outside = installation.Root() / "not-ours";
    fs::create_directories(save);
    fs::create_directories(outside / "sub");
    std::ofstream(outside / "precious.txt") << "x";
    std::ofstream(outside / "sub" / "precious.txt") << "x";
    std::ofstream(save / "clip.mp4") << "x";
    fs::create_directory_symlink(outside, save / "folder-link");
    fs::create_symlink(outside / "precious.txt", save / "file-link");

    platform_linux::LinuxFileSystem files;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // A negative limit deletes every file.
    DeleteOldFiles(save, -1, files, FakeClock(std::chrono::duration_cast<std::chrono::seconds>(now).count()), RecordingLauncher());

    EXPECT_FALSE(fs::exists(save));
    EXPECT_TRUE(fs::exists(outside / "precious.txt"));
    EXPECT_TRUE(fs::exists(outside / "sub" / "precious.txt"));
}

// A file's age runs from its birth where the file system keeps one, else from its last
// change; never from 1970, which would delete everything at start.
TEST(DeleteOldFilesOnDisk, AgeComesFromBirthTimeOrElseModificationTime) {
    TempInstallation installation;
    const fs::path save = installation.SystemDrive() / "kestroTemp";
    fs::create_directories(save);
    std::ofstream(save / "clip.mp4") << "x";
    const auto now = std::chrono::system_clock::now();
    const std::int64_t nowSeconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    fs::last_write_time(save / "clip.mp4", fs::file_time_type::clock::now() - 100h);

    struct statx sx {};
    ASSERT_EQ(::statx(AT_FDCWD, (save / "clip.mp4").c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx), 0);
    const bool keepsBirthTimes = (sx.stx_mask & STATX_BTIME) != 0;

    platform_linux::LinuxFileSystem files;
    DeleteOldFiles(save, 48, files, FakeClock(nowSeconds), RecordingLauncher());
    EXPECT_EQ(fs::exists(save / "clip.mp4"), keepsBirthTimes);

    std::ofstream(save / "new.mp4") << "x";
    DeleteOldFiles(save, 48, files, FakeClock(nowSeconds), RecordingLauncher());
    EXPECT_TRUE(fs::exists(save / "new.mp4"));
}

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
    EXPECT_EQ(boxes.Boxes()[0].text, u"2");
}

}  // namespace
