/*
 * Runs timers on simulated time: Advance repeatedly picks the earliest due timer, moves the clock
 * to it and calls the tick callback, until nothing more is due.
 */
#include "FakeTimerHost.h"

#include <limits>

void FakeTimerHost::SetTimer(int id, std::int64_t periodMs) {
    constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
    // A negative period becomes 2147483647 and one below 10 becomes 10, so 3 gives 10. The lower
    // bound also keeps Advance from looping forever on a period of zero.
    std::int64_t period = periodMs < 0 ? largest : (periodMs < 10 ? 10 : periodMs);
    m_timers[id] = Timer{period, m_now + period};
}

std::int64_t FakeTimerHost::PeriodOf(int id) const {
    auto it = m_timers.find(id);
    return it == m_timers.end() ? -1 : it->second.period;
}

void FakeTimerHost::Advance(std::int64_t ms) {
    const std::int64_t end = m_now + ms;
    for (;;) {
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (it->second.due <= end && (next == m_timers.end() || it->second.due < next->second.due)) next = it;
        if (next == m_timers.end()) break;
        m_now = next->second.due;
        // Rescheduled before the callback, so a callback that sets the same timer again has the
        // last word. With a period of 10 from time 0, Advance(25) ticks at 10 and 20 and leaves
        // the next at 30.
        next->second.due += next->second.period;
        if (m_onTick) m_onTick(next->first);
    }
    m_now = end;
}
