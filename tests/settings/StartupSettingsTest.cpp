/*
 * Exercises the preparation steps of startup against a real temporary installation: display keys,
 * save folder and save path. The fixture points a fake system drive into that installation, a test
 * optionally puts a recorder profile or an obstacle in place, runs one step, and then reads the
 * profile back as raw text or through SettingsFiles. A scripted message box records what the user
 * would have been told. The last test covers the plain text function that cuts a save path down to
 * its folder.
 */
#include "KESTROUI/settings/StartupSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "KESTROUI/settings/SettingsFiles.h"
#include "platform/profile/ProfileFiles.h"
#include "platform/profile/Utf8Path.h"
#include "tests/support/LocalPlatform.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/TempInstallation.h"
#include "tests/support/FixedSystemInfo.h"

namespace fs = std::filesystem;

namespace {

std::string Content(const fs::path& path) {
    // Binary mode keeps line endings as they are on disk, so the comparisons are byte for byte.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class StartupSettingsTest : public testing::Test {
protected:
    // The drive is a folder inside the temporary installation, so no test creates kestroTemp on
    // the real system drive.
    void SetUp() override { m_system.drive = m_installation.SystemDrive(); }

    TempInstallation m_installation{TempInstallation::CurrentFolder::Keep};
    ProfileFiles m_profiles;
    // Must stay below m_installation and m_profiles: members are initialized in declaration order,
    // and this one uses both.
    const settings::SettingsFiles m_settings{m_profiles, settings::Installation(m_installation.Root())};
    FixedSystemInfo m_system;
    LocalFileSystem m_files;
    ScriptedMessageBox m_messageBox;
};

TEST_F(StartupSettingsTest, DisplayKeysAreWrittenInOrderAndNothingElseChanges) {
    // The temporary stream closes at the end of the statement, so the profile is complete on disk
    // before the next call reads it. BaseWidth is already present and the other two display keys
    // are not.
    std::ofstream(m_installation.RecorderProfile(), std::ios::binary) << "[General]\nLanguage=zh\n[Video]\nFPS=30\nBaseWidth=1\n";
    settings::PrepareDisplayKeys(m_settings, 1280, 720, m_system);
    // BaseWidth is replaced where it stood, while DisableAero and BaseHeight are appended to the
    // section in the order they were written. General and FPS stay untouched.
    EXPECT_EQ(Content(m_installation.RecorderProfile()),
              "[General]\nLanguage=zh\n[Video]\nFPS=30\nBaseWidth=1280\nDisableAero=1\nBaseHeight=720\n");

    // With no file left, all three keys are appended, so the text shows the full order of the
    // writes: DisableAero, BaseHeight, BaseWidth. The wow64 flag turns DisableAero from 1 to 0.
    fs::remove(m_installation.RecorderProfile());
    m_system.wow64 = true;
    settings::PrepareDisplayKeys(m_settings, 1920, 1080, m_system);
    EXPECT_EQ(Content(m_installation.RecorderProfile()),
              "[Video]\nDisableAero=0\nBaseHeight=1080\nBaseWidth=1920\n");
}

TEST_F(StartupSettingsTest, SaveFolderIsMadeAndSavePathPointsIntoIt) {
    // The old SavePath has to be overwritten, and the hotkey after it in the same section has to
    // survive.
    std::ofstream(m_installation.RecorderProfile(), std::ios::binary) << "[Publish]\nSavePath=D:\\elsewhere\\x.mp4\nStopStreamHotkey=50\n";
    const auto prepared = settings::PrepareSaveFolder(m_settings, m_system, m_files, m_messageBox);
    const fs::path folder = m_installation.SystemDrive() / "kestroTemp";
    EXPECT_EQ(prepared, folder);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(m_settings.ReadSavePath(m_system.drive), settings::TextOf(folder / "kestro.mp4"));
    EXPECT_EQ(settings::SaveFolderOf(m_settings.ReadSavePath(m_system.drive)), settings::TextOf(folder));
    EXPECT_EQ(m_settings.Read(settings::kStopStreamHotkey), u"50");
    EXPECT_TRUE(m_messageBox.Boxes().empty());
}

TEST_F(StartupSettingsTest, SavePathIsWrittenEvenWhenTheFolderCannotBeMade) {
    // A regular file with the folder's name makes creating the directory fail.
    std::ofstream(m_installation.SystemDrive() / "kestroTemp") << "a file in the way";
    settings::PrepareSaveFolder(m_settings, m_system, m_files, m_messageBox);
    EXPECT_TRUE(fs::is_regular_file(m_installation.SystemDrive() / "kestroTemp"));
    EXPECT_EQ(m_settings.ReadSavePath(m_system.drive),
              settings::TextOf(m_installation.SystemDrive() / "kestroTemp" / "kestro.mp4"));

    // Second way to fail: the parent of the folder does not exist. The path is still written, and
    // it follows the new drive.
    m_system.drive = m_installation.Root() / "no-such-drive";
    settings::PrepareSaveFolder(m_settings, m_system, m_files, m_messageBox);
    EXPECT_EQ(m_settings.ReadSavePath(m_system.drive), settings::TextOf(m_system.drive / "kestroTemp" / "kestro.mp4"));
}

TEST_F(StartupSettingsTest, ASavePathTooLongToReadBackIsRefused) {
    // The tail "/kestroTemp/kestro.mp4" has 22 characters, so the name gets 99 - 22 - 1 = 76
    // letters. Slash, 76 letters and tail add up to exactly 99 units.
    const fs::path fits = "/" + std::string(99 - std::string("/kestroTemp/kestro.mp4").size() - 1, 'd');
    m_system.drive = fits;
    settings::PrepareSaveFolder(m_settings, m_system, m_files, m_messageBox);
    EXPECT_EQ(m_settings.ReadSavePath(m_system.drive).size(), 99u) << "99 units still fit";
    EXPECT_TRUE(m_messageBox.Boxes().empty());

    const std::u16string before = m_settings.ReadSavePath(m_system.drive);
    // The added letter is one UTF-16 unit but two UTF-8 bytes. The save path becomes 100 units
    // long, one more than fits.
    m_system.drive = text::PathOfUtf8(text::Utf8Of(fits) + "é");
    EXPECT_FALSE(settings::PrepareSaveFolder(m_settings, m_system, m_files, m_messageBox)) << "no folder for the later steps";
    EXPECT_EQ(m_settings.ReadSavePath(m_system.drive), before) << "the previous value stays";
    ASSERT_EQ(m_messageBox.Boxes().size(), 1u);
    EXPECT_NE(m_messageBox.Boxes()[0].text.find(u"99"), std::u16string::npos);
    EXPECT_FALSE(fs::exists(m_system.drive / "kestroTemp"));
}

TEST_F(StartupSettingsTest, DefaultSavePathNamesTheSystemDrive) {
    // A relative drive made of two parts shows that the default is built from whatever drive is
    // passed in, joined with the platform's separator.
    const fs::path drive = fs::path("home") / "ana";
    EXPECT_EQ(m_settings.ReadSavePath(drive),
              settings::TextOf(drive) + settings::kSeparator + u"kestroTemp" + settings::kSeparator + u"kestro.mp4");
}

// A file directly under the root keeps the root as its folder, so "/kestro.mp4" gives "/" and not
// an empty text. A trailing separator counts as an empty last component, so "/a/b/" gives "/a/b".
// A bare file name has no folder and gives an empty text.
TEST(SaveFolderOf, RemovesTheLastComponent) {
    const struct {
        std::u16string savePath;
        std::u16string folder;
    } cases[] = {
        {u"/home/ana/kestroTemp/kestro.mp4", u"/home/ana/kestroTemp"},
        {u"/home/ana-tmp/kestroTemp/kestro.mp4", u"/home/ana-tmp/kestroTemp"},
        {u"/kestro.mp4", u"/"},
        {u"/", u"/"},
        {u"/a/b/", u"/a/b"},
        {u"kestro.mp4", u""},
        {u"", u""},
        {u"/家/录像/kestro.mp4", u"/家/录像"},
    };
    for (const auto& c : cases) EXPECT_EQ(settings::SaveFolderOf(c.savePath), c.folder) << settings::PathOf(c.savePath);
}

}  // namespace
