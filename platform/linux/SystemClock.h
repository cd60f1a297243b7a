/*
 * Reads std::chrono::system_clock and cuts the time since its epoch to whole seconds: 12.9 s gives
 * 12.
 */
#pragma once
#include <chrono>

#include "platform/ports/Clock.h"

namespace platform_linux {

// The system's wall clock.
class SystemClock : public ports::Clock {
public:
    std::int64_t NowSeconds() const override {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace platform_linux
