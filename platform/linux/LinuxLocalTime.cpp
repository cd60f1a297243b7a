/*
 * Turns seconds since 1970 into the local hour and minute, or nothing when localtime_r cannot
 * represent the moment.
 */
#include "LinuxLocalTime.h"

#include <ctime>

namespace platform_linux {

std::optional<ports::HourMinute> LinuxLocalTime::HourMinuteAt(std::int64_t secondsSince1970) const {
    const std::time_t moment = static_cast<std::time_t>(secondsSince1970);
    std::tm local{};
    if (!::localtime_r(&moment, &local)) return std::nullopt;
    return ports::HourMinute{local.tm_hour, local.tm_min};
}

}  // namespace platform_linux
