#pragma once
#include "platform/ports/LocalTime.h"

namespace platform_win32 {

// The user's time zone as Windows keeps it, with the daylight-saving rules of the moment's year.
class Win32LocalTime : public ports::LocalTime {
public:
    std::optional<ports::HourMinute> HourMinuteAt(std::int64_t secondsSince1970) const override;
};

}  // namespace platform_win32
