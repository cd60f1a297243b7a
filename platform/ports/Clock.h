#pragma once
#include <cstdint>

namespace ports {

// Wall-clock time as the recording cycle sees it. Marks are whole seconds since
// 1970-01-01 00:00 UTC; tests step a fake clock by hand instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t NowSeconds() const = 0;
};

}  // namespace ports
