#include "QtTimerHost.h"

#include <limits>

namespace qtui {

std::int64_t EffectiveTimerPeriod(std::int64_t periodMs) {
    constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
    if (periodMs < 0 || periodMs > largest) return largest;
    return periodMs < 10 ? 10 : periodMs;
}

QtTimerHost::QtTimerHost(TickHandler onTick) : m_onTick(std::move(onTick)) {}

QtTimerHost::~QtTimerHost() = default;

void QtTimerHost::SetTimer(int id, std::int64_t periodMs) {
    auto& timer = m_timers[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, [this, id] { m_onTick(id); });
    }
    timer->start(static_cast<int>(EffectiveTimerPeriod(periodMs)));
}

void QtTimerHost::KillTimer(int id) {
    auto it = m_timers.find(id);
    if (it != m_timers.end()) it->second->stop();
}

std::int64_t QtTimerHost::PeriodOf(int id) const {
    auto it = m_timers.find(id);
    if (it == m_timers.end() || !it->second->isActive()) return -1;
    return it->second->interval();
}

}  // namespace qtui
