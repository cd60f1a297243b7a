/*
 * Turns a requested timer period into the one to use: first the limits, then the demo scale, then
 * a floor of 1 ms.
 */
#include "TimerRules.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace ui {

std::int64_t EffectiveTimerPeriod(std::int64_t periodMs) {
    constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
    if (periodMs < 0 || periodMs > largest) return largest;
    return periodMs < 10 ? 10 : periodMs;
}

double DemoTimerScale() {
    const char* text = std::getenv("VOMICAM_TIMER_SCALE");
    if (!text || !*text) return 1.0;
    char* end = nullptr;
    const double scale = std::strtod(text, &end);
    // The whole text must be the number: "0.5x" leaves 'x' unread and gives 1.
    return *end == '\0' && std::isfinite(scale) && scale > 0.0 && scale <= 1.0 ? scale : 1.0;
}

std::int64_t ScaledTimerPeriod(std::int64_t periodMs, double scale) {
    // A period of 5 at scale 0.02 is raised to 10, scaled to 0.2, rounded to 0 and returned as 1.
    const auto scaled =
        static_cast<std::int64_t>(std::llround(static_cast<double>(EffectiveTimerPeriod(periodMs)) * scale));
    return scaled < 1 ? 1 : scaled;
}

}  // namespace ui
