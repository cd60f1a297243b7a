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
    EXPECT_EQ(files.Read(settings::kStartStreamHotkey), u"49");
    EXPECT_EQ(files.Read(settings::kStopStreamHotkey), u"50");
}

TEST(SettingsFiles, StateFilesAreCreatedInTheInstallationByTheFirstWrite) {
    const TempInstallation installation(TempInstallation::CurrentFolder::Keep);
    ProfileFiles profiles;
    const settings::SettingsFiles files(profiles, settings::Installation(installation.Root()));
    ASSERT_FALSE(std::filesystem::exists(installation.MainStateFile()));
    files.Write(settings::kLoggedIn, 0);
    std::ifstream in(installation.MainStateFile());
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "[07133396A7B8ED70]\nE79FD16E11498563=0\n");
}

}  // namespace
