/*
 * Checks that a fixed moment is read as the right hour and minute in three time zones.
 */
#include "platform/linux/LinuxLocalTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

TEST(LinuxLocalTime, ReadsTheMomentInTheUsersTimeZone) {
    const struct {
        const char* zone;
        int hour;
        int minute;
    } cases[] = {{"UTC", 13, 5}, {"Asia/Shanghai", 21, 5}, {"America/St_Johns", 9, 35}};
    // Taking off the remainder of a day gives midnight UTC; 13:05 less 3:30 is 9:35 in the
    // half-hour zone.
    const std::int64_t moment = 1'700'000'000 - 1'700'000'000 % 86'400 + 13 * 3600 + 5 * 60;  // 13:05 UTC, November
    for (const auto& c : cases) {
        setenv("TZ", c.zone, 1);
        // Makes the C library take up the changed TZ.
        tzset();
        const auto reading = platform_linux::LinuxLocalTime().HourMinuteAt(moment);
        ASSERT_TRUE(reading) << c.zone;
        EXPECT_EQ(reading->hour, c.hour) << c.zone;
        EXPECT_EQ(reading->minute, c.minute) << c.zone;
    }
}

}  // namespace
