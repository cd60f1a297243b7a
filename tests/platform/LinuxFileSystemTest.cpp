/*
 * Checks listing, removal, folder creation and the test for files being written, on real files
 * under relative paths. The shared set-up mixes letter cases, a hidden name, names without a dot
 * and a link to a folder, which the listing and link tests tell apart. The lock test plays the
 * writer itself, through a descriptor of its own.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/support/TempInstallation.h"
#include "platform/linux/LinuxFileSystem.h"

namespace fs = std::filesystem;
using platform_linux::LinuxFileSystem;

namespace {

// Sorted so that a comparison does not depend on the order of the listing; by byte value '.' comes
// before digits and letters.
std::vector<std::string> Names(const std::vector<ports::FileEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.path.filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The name must be present, as the end of the list would be dereferenced otherwise, and the
// reference is good as long as the list is.
const ports::FileEntry& Entry(const std::vector<ports::FileEntry>& entries, const std::string& name) {
    return *std::find_if(entries.begin(), entries.end(),
                         [&](const auto& entry) { return entry.path.filename() == name; });
}

class LinuxFileSystemTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories("save/sub");
        fs::create_directories("elsewhere");
        for (const char* name : {"save/a.mp4", "save/b.MP4", "save/.hidden", "save/noext", "save/c.mp4.txt",
                                 "save/2130-01-x.JPG", "elsewhere/theirs.mp4"})
            std::ofstream(name) << "12345";
        // The target is absolute because a relative one would be looked up from the link's own
        // folder, as save/elsewhere.
        fs::create_directory_symlink(fs::absolute("elsewhere"), "save/link.mp4");
    }
    TempInstallation install;
    LinuxFileSystem files;
};

}  // namespace

TEST_F(LinuxFileSystemTest, PatternsMatchWithoutCaseAndStarDotStarListsEverything) {
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    };
    // A pattern covers the whole name, so *.mp4 leaves out c.mp4.txt; *.* takes in noext and sub,
    // which have no dot; ? stands for one character, so link.mp4 is too long for ?.mp4.
    for (const Case& c : {
             Case{"*.mp4", {"a.mp4", "b.MP4", "link.mp4"}},
             Case{"*.*", {".hidden", "2130-01-x.JPG", "a.mp4", "b.MP4", "c.mp4.txt", "link.mp4", "noext", "sub"}},
             Case{"?.mp4", {"a.mp4", "b.MP4"}},
             Case{"*.jpg", {"2130-01-x.JPG"}},
             Case{"*", {".hidden", "2130-01-x.JPG", "a.mp4", "b.MP4", "c.mp4.txt", "link.mp4", "noext", "sub"}},
             Case{"*.gif", {}},
         })
        EXPECT_EQ(Names(files.List("save", c.pattern)), c.names) << c.pattern;
    EXPECT_TRUE(files.List("missing", "*.*").empty());
}

TEST_F(LinuxFileSystemTest, LinksAreListedAsLinksAndNeverFollowed) {
    const auto entries = files.List("save", "*.*");
    const auto& link = Entry(entries, "link.mp4");
    EXPECT_TRUE(link.isLink);
    // The target is a folder, but a caller that walks down into folders must not enter it.
    EXPECT_FALSE(link.isFolder);
    EXPECT_TRUE(Entry(entries, "sub").isFolder);
    EXPECT_EQ(Entry(entries, "a.mp4").size, 5u);
    EXPECT_TRUE(files.RemoveFile("save/link.mp4"));
    EXPECT_TRUE(fs::exists("elsewhere/theirs.mp4")) << "removing a link leaves what it points at";
    fs::create_symlink("nowhere", "save/dangling");
    // True for the link itself, though its target is missing.
    EXPECT_TRUE(files.Exists("save/dangling"));
    EXPECT_TRUE(files.RemoveFile("save/dangling"));
}

TEST_F(LinuxFileSystemTest, FoldersAreMadeOneLevelAndRemovedOnlyWhenEmpty) {
    EXPECT_TRUE(files.CreateFolder("save/new"));
    EXPECT_FALSE(files.CreateFolder("save/deeper/still"));
    EXPECT_EQ(files.RemoveEmptyFolder("save"), std::make_error_code(std::errc::directory_not_empty));
    // This returns an error code, so false means the folder was removed.
    EXPECT_FALSE(files.RemoveEmptyFolder("save/new"));
    EXPECT_EQ(files.RemoveEmptyFolder("save/new"), std::make_error_code(std::errc::no_such_file_or_directory));
    EXPECT_FALSE(files.RemoveFile("save/sub"));
}

// The real thing: birth time where the file system keeps one, else the modification time.
TEST_F(LinuxFileSystemTest, CreationIsTheBirthTimeElseTheModificationTime) {
    const auto before = std::chrono::system_clock::now() - std::chrono::seconds(5);
    const timespec old[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
    ASSERT_EQ(::utimensat(AT_FDCWD, "save/a.mp4", old, 0), 0);
    struct statx sx {};
    ASSERT_EQ(::statx(AT_FDCWD, "save/a.mp4", 0, STATX_BTIME, &sx), 0);
    // The list is a temporary that ends with this statement; the time is copied out of it first.
    const auto created = Entry(files.List("save", "a.mp4"), "a.mp4").created;
    if (sx.stx_mask & STATX_BTIME)
        EXPECT_GT(created, before) << "a birth time is not moved by setting the modification time";
    else
        EXPECT_EQ(std::chrono::system_clock::to_time_t(created), 946684800);
}

TEST_F(LinuxFileSystemTest, AFileIsBeingWrittenExactlyWhileAWriterHoldsItsExclusiveLock) {
    const fs::path file = "save/12-14-09-30-15-tmp.mp4";
    std::ofstream(file) << "x";
    EXPECT_FALSE(files.IsBeingWritten(file));
    const int writer = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    EXPECT_TRUE(files.IsBeingWritten(file));
    // A flock lock belongs to the open file and not to the process, so a second open here meets it
    // as another program would. LOCK_NB returns -1 at once instead of waiting.
    const int reader = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(reader, LOCK_SH | LOCK_NB), -1) << "the writer's lock excludes";
    ::close(reader);
    ::close(writer);
    EXPECT_FALSE(files.IsBeingWritten(file));
    EXPECT_FALSE(files.IsBeingWritten("save/missing.mp4"));
}
