#pragma once
#include <cstdint>

// The rules every backend's window timers follow.
namespace ui {

// VOMICAM_TIMER_SCALE, a factor above 0 and at most 1 that shortens every timer period of a
// demo run (0.05 turns the 60 s game delay into 3 s); 1 when unset or not such a number.
double DemoTimerScale();

// The host's period rules: below 10 ms becomes 10, negative becomes 2^31-1.
std::int64_t EffectiveTimerPeriod(std::int64_t periodMs);

// A period after the rules, shortened by a demo's scale; at least 1 ms.
std::int64_t ScaledTimerPeriod(std::int64_t periodMs, double scale);

}  // namespace ui
