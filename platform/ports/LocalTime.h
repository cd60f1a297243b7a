#pragma once
#include <cstdint>
#include <optional>

namespace ports {

struct HourMinute {
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
};

// The local wall-clock reading of a moment, in this user's time zone.
class LocalTime {
public:
    virtual ~LocalTime() = default;
    // Nothing when the system cannot convert the moment.
    virtual std::optional<HourMinute> HourMinuteAt(std::int64_t secondsSince1970) const = 0;
};

}  // namespace ports
