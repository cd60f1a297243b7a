#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/win32/Win32LocalTime.h"
#include "platform/win32/Win32SystemInfo.h"
#include "tests/support/TempInstallation.h"

namespace {

// The test runs with TZ=America/St_Johns, which wine takes for the Windows time zone: a
// half-hour offset, and daylight saving time in summer.
TEST(Win32LocalTime, ReadsTheMomentInTheUsersTimeZone) {
    const struct {
        std::int64_t moment;
        int hour;
        int minute;
    } cases[] = {
        {1'699'967'100, 9, 35},   // 2023-11-14 13:05 UTC, standard time (-3:30)
        {1'689'339'900, 10, 35},  // 2023-07-14 13:05 UTC, daylight saving time (-2:30)
    };
    for (const auto& c : cases) {
        const auto reading = platform_win32::Win32LocalTime().HourMinuteAt(c.moment);
        ASSERT_TRUE(reading) << c.moment;
        EXPECT_EQ(reading->hour, c.hour) << c.moment;
        EXPECT_EQ(reading->minute, c.minute) << c.moment;
    }
    EXPECT_FALSE(platform_win32::Win32LocalTime().HourMinuteAt(INT64_MAX));
}

TEST(Win32SystemInfo, TheSystemDriveIsARootUnlessChosen) {
    const TempInstallation installation(TempInstallation::CurrentFolder::Keep);
    Configuration configuration(installation.ConfigurationFile());
    const platform_win32::Win32SystemInfo system(configuration);
    // The installation chose a drive of the test's own.
    EXPECT_EQ(system.SystemDrive(), installation.SystemDrive());

    _putenv_s("VOMICAM_SYSTEM_DRIVE", "");
    const std::filesystem::path drive = system.SystemDrive();
    EXPECT_TRUE(drive.is_absolute()) << drive;
    EXPECT_EQ(drive, drive.root_path()) << drive;
    EXPECT_EQ(drive / "kestroTemp", drive.root_name() / "\\kestroTemp");
    EXPECT_TRUE(system.IsWow64Process()) << "a 64-bit build runs on a 64-bit system";
}

}  // namespace
