#pragma once
#include "platform/ports/LocalTime.h"

namespace platform_linux {

// The process's time zone (TZ, else the system's), as localtime_r reads it.
class LinuxLocalTime : public ports::LocalTime {
public:
    std::optional<ports::HourMinute> HourMinuteAt(std::int64_t secondsSince1970) const override;
};

}  // namespace platform_linux
