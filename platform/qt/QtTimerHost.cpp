#include "QtTimerHost.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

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
    return *end == '\0' && std::isfinite(scale) && scale > 0.0 && scale <= 1.0 ? scale : 1.0;
}

QtTimerHost::QtTimerHost(TickHandler onTick, double periodScale)
    : m_onTick(std::move(onTick)), m_periodScale(periodScale > 0.0 && periodScale <= 1.0 ? periodScale : 1.0) {}

QtTimerHost::~QtTimerHost() = default;

void QtTimerHost::SetTimer(int id, std::int64_t periodMs) {
    auto& timer = m_timers[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, [this, id] { m_onTick(id); });
    }
    const std::int64_t period = EffectiveTimerPeriod(periodMs);
    m_periods[id] = period;
    const auto scaled = static_cast<std::int64_t>(std::llround(static_cast<double>(period) * m_periodScale));
    timer->start(static_cast<int>(scaled < 1 ? 1 : scaled));
}

void QtTimerHost::KillTimer(int id) {
    auto it = m_timers.find(id);
    if (it != m_timers.end()) it->second->stop();
}

std::int64_t QtTimerHost::PeriodOf(int id) const {
    auto it = m_timers.find(id);
    if (it == m_timers.end() || !it->second->isActive()) return -1;
    return m_periods.at(id);
}

}  // namespace ui
