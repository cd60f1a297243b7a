/*
 * Runs the Windows file operations on a small real folder: listing by pattern, making and removing
 * folders and files, and telling whether a file is being written. The fixture fills the folder
 * anew for each test, so tests may delete from it freely. Removing a folder reports an error where
 * the other operations report success, so true and false mean the opposite there.
 */
#include "platform/win32/Win32FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/support/TempInstallation.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDirectoryNotEmpty = 145;  // the system's ERROR_DIR_NOT_EMPTY

std::vector<std::string> Names(const std::vector<ports::FileEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.path.filename().string());
    // Sorted so that the comparisons don't depend on the order in which the folder is listed.
    std::sort(names.begin(), names.end());
    return names;
}

class Win32FileSystemTest : public testing::Test {
protected:
    void SetUp() override {
        // Makes the save folder as well as its one subfolder. Each file gets five bytes, the size
        // the listing test expects.
        fs::create_directories(m_save / "sub");
        for (const char* name : {"a.mp4", "b.MP4", ".hidden", "noext", "c.mp4.txt", "2130-01-x.JPG"})
            std::ofstream(m_save / name) << "12345";
    }
    const TempInstallation m_installation{TempInstallation::CurrentFolder::Keep};
    const fs::path m_save = m_installation.Root() / "save";
    platform_win32::Win32FileSystem m_files;
};

TEST_F(Win32FileSystemTest, PatternsMatchWithoutCaseAndStarDotStarListsEverything) {
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    };
    // The pattern has to cover the whole name, so *.mp4 leaves out c.mp4.txt. *.* is the
    // exception: it also takes noext, which has no dot, and the folder sub.
    for (const Case& c : {
             Case{"*.mp4", {"a.mp4", "b.MP4"}},
             Case{"*.*", {".hidden", "2130-01-x.JPG", "a.mp4", "b.MP4", "c.mp4.txt", "noext", "sub"}},
             Case{"?.mp4", {"a.mp4", "b.MP4"}},
             Case{"*.jpg", {"2130-01-x.JPG"}},
             Case{"*.gif", {}},
         })
        EXPECT_EQ(Names(m_files.List(m_save, c.pattern)), c.names) << c.pattern;
    EXPECT_TRUE(m_files.List(m_installation.Root() / "missing", "*.*").empty());
    const auto entries = m_files.List(m_save, "*.*");
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.isFolder, entry.path.filename() == "sub") << entry.path;
        EXPECT_EQ(entry.size, entry.isFolder ? 0u : 5u) << entry.path;
        EXPECT_LT(std::chrono::system_clock::now() - entry.created, std::chrono::minutes(5)) << entry.path;
    }
}

TEST_F(Win32FileSystemTest, FoldersAreMadeOneLevelAndRemovedOnlyWhenEmpty) {
    EXPECT_TRUE(m_files.CreateFolder(m_save / "new"));
    // The parent "deeper" doesn't exist and must not be created along the way.
    EXPECT_FALSE(m_files.CreateFolder(m_save / "deeper/still"));
    EXPECT_EQ(m_files.RemoveEmptyFolder(m_save).value(), kDirectoryNotEmpty);
    // False means no error: the folder was removed. The same call then fails, as nothing is left
    // to remove.
    EXPECT_FALSE(m_files.RemoveEmptyFolder(m_save / "new"));
    EXPECT_TRUE(m_files.RemoveEmptyFolder(m_save / "new"));
    EXPECT_FALSE(m_files.RemoveFile(m_save / "sub"));
    EXPECT_TRUE(m_files.RemoveFile(m_save / "a.mp4"));
    EXPECT_FALSE(m_files.Exists(m_save / "a.mp4"));
}

// The recorder's writer holds its recording without delete sharing, as the C runtime's streams
// open every file.
TEST_F(Win32FileSystemTest, AFileIsBeingWrittenExactlyWhileAWriterHoldsItWithoutDeleteSharing) {
    const fs::path file = m_save / "12-14-09-30-15-tmp.mp4";
    // The temporary stream closes at the end of this statement, so nobody holds the file at the
    // first check.
    std::ofstream(file) << "x";
    EXPECT_FALSE(m_files.IsBeingWritten(file));
    {
        std::ofstream writer(file, std::ios::app);
        ASSERT_TRUE(writer);
        // The writer stays open until the inner scope ends; the next check after that must see the
        // file released.
        writer << "y" << std::flush;
        EXPECT_TRUE(m_files.IsBeingWritten(file));
    }
    EXPECT_FALSE(m_files.IsBeingWritten(file));
    EXPECT_FALSE(m_files.IsBeingWritten(m_save / "missing.mp4"));
}

}  // namespace
