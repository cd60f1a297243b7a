/*
 * Checks stored settings from defaults to disk. The first test reads typed settings through an
 * in-memory profile that holds nothing, so each answer must be the default. The other two use a
 * temporary installation and the real profile code, and check the exact text of a written file and
 * the names that end up in the directory listing.
 */
#include "KESTROUI/settings/SettingsFiles.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/profile/ProfileFiles.h"
#include "tests/support/MemoryProfiles.h"
#include "tests/support/TempInstallation.h"

namespace {

TEST(SettingsFiles, EveryKeyReadsItsDefaultWhenNothingIsStored) {
    MemoryProfiles profiles;
    const settings::SettingsFiles files(profiles, settings::Installation("/vomicam"));
    const struct {
        const settings::IntSetting& setting;
        int expected;
    } ints[] = {
        {settings::kAutoDeleteOn, 1},        {settings::kAutoDeleteHours, 48},     {settings::kRecordMode, 0},
        {settings::kAutoStop, 0},            {settings::kMakeGif, 0},              {settings::kReminderPeriodMs, 900000},
        {settings::kAutoLoginAtStartup, 0},  {settings::kAutoLoginInDialog, 1},    {settings::kLoggedIn, 0},
        {settings::kShowGuide, 0},           {settings::kRememberCredentials, 1},
    };
    for (const auto& c : ints) EXPECT_EQ(files.Read(c.setting), c.expected) << settings::PathOf(c.setting.key);
    // The hotkeys are text settings, so the expected default is the digits as a string and not a
    // number.
    EXPECT_EQ(files.Read(settings::kStartStreamHotkey), u"49");
    EXPECT_EQ(files.Read(settings::kStopStreamHotkey), u"50");
}

TEST(SettingsFiles, StateFilesAreCreatedInTheInstallationByTheFirstWrite) {
    const TempInstallation installation(TempInstallation::CurrentFolder::Keep);
    ProfileFiles profiles;
    const settings::SettingsFiles files(profiles, settings::Installation(installation.Root()));
    // Building SettingsFiles must not create the file; without this check the content below would
    // not prove that the write made it.
    ASSERT_FALSE(std::filesystem::exists(installation.MainStateFile()));
    // The value written equals the default, so this also shows that Write stores a default instead
    // of skipping it.
    files.Write(settings::kLoggedIn, 0);
    std::ifstream in(installation.MainStateFile());
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "[07133396A7B8ED70]\nE79FD16E11498563=0\n");
}

TEST(SettingsFiles, ChineseNamesTravelWholeBetweenTextsPathsAndTheDisk) {
    const TempInstallation installation(TempInstallation::CurrentFolder::Keep);
    const std::filesystem::path folder = installation.Root() / settings::PathOf(u"录像 文件夹");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::filesystem::path file = folder / settings::PathOf(u"设置.ini");
    ProfileFiles profiles;
    ASSERT_TRUE(profiles.WriteString(file, u"节", u"键", u"值"));
    EXPECT_EQ(profiles.GetString(file, u"节", u"键", u"", ports::kTextBufferUnits), u"值");
    // Compares names as the directory reports them. Reading the value back through the same path
    // would still succeed if the name were garbled the same way both times.
    const auto listed = [](const std::filesystem::path& where, std::u16string_view name) {
        for (const auto& entry : std::filesystem::directory_iterator(where))
            if (settings::TextOf(entry.path().filename()) == name) return true;
        return false;
    };
    EXPECT_TRUE(listed(installation.Root(), u"录像 文件夹"));
    EXPECT_TRUE(listed(folder, u"设置.ini"));
}

}  // namespace
