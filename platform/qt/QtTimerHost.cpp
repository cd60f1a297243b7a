/*
 * Runs one owner's numbered timers, each id having its own QTimer, made at its first SetTimer and
 * reused later. The unscaled period is stored beside the timer, which itself runs with the scaled
 * one.
 */
#include "QtTimerHost.h"

namespace ui {

// A factor outside the range above 0 up to 1 counts as 1, so scaling can shorten periods but never
// lengthen them: 0.5 is kept, 2.0 becomes 1.0.
QtTimerHost::QtTimerHost(TickHandler onTick, double periodScale)
    : m_onTick(std::move(onTick)), m_periodScale(periodScale > 0.0 && periodScale <= 1.0 ? periodScale : 1.0) {}

QtTimerHost::~QtTimerHost() = default;

void QtTimerHost::SetTimer(int id, std::int64_t periodMs) {
    auto& timer = m_timers[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, [this, id] { m_onTick(id); });
    }
    m_periods[id] = EffectiveTimerPeriod(periodMs);
    // Starting a timer that already runs restarts its wait with the new period.
    timer->start(static_cast<int>(ScaledTimerPeriod(periodMs, m_periodScale)));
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
