// Old-file deletion on the Linux file system: links and birth times.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "KESTROUI/recording/OldFileDeletion.h"
#include "platform/linux/LinuxFileSystem.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/TempInstallation.h"

using namespace recording;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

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

}  // namespace
