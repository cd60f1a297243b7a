#pragma once
#include <chrono>

#include "Clock.h"

namespace ports {

// The system's wall clock, through the standard library: the same on every platform.
class SystemClock : public Clock {
public:
    std::int64_t NowSeconds() const override {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace ports
