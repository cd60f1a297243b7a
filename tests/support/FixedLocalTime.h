#pragma once
#include <optional>

#include "platform/ports/LocalTime.h"

// A local time that reads the same whatever the moment (nothing: the system cannot tell).
class FixedLocalTime : public ports::LocalTime {
public:
    std::optional<ports::HourMinute> reading = ports::HourMinute{21, 30};
    std::optional<ports::HourMinute> HourMinuteAt(std::int64_t) const override { return reading; }
};
