/*
 * Turns seconds since 1970 into the user's local hour and minute, by way of a FILETIME and a time
 * in UTC.
 */
#include "Win32LocalTime.h"

#include <windows.h>

namespace platform_win32 {

std::optional<ports::HourMinute> Win32LocalTime::HourMinuteAt(std::int64_t secondsSince1970) const {
    // FILETIME counts 100 ns steps since 1601.
    constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
    // Checked before the arithmetic: the lower bound is the start of 1601, and the upper one keeps
    // the product with 10000000 within 63 bits. Second 0 becomes 116444736000000000 steps.
    if (secondsSince1970 < -kSecondsFrom1601To1970 ||
        secondsSince1970 > 0x7fffffffffffffff / 10000000 - kSecondsFrom1601To1970)
        return std::nullopt;
    const auto ticks = static_cast<std::uint64_t>((secondsSince1970 + kSecondsFrom1601To1970) * 10000000);
    const FILETIME moment{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{}, local{};
    if (!FileTimeToSystemTime(&moment, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return std::nullopt;
    return ports::HourMinute{local.wHour, local.wMinute};
}

}  // namespace platform_win32
