#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/ports/TimerHost.h"

// Timers stepped by hand: Advance(ms) fires every due tick in time order through the
// callback, as the owner's message loop would; nothing sleeps.
class FakeTimerHost : public ports::TimerHost {
public:
    using TickHandler = std::function<void(int id)>;

    void OnTick(TickHandler handler) { m_onTick = std::move(handler); }
    void SetTimer(int id, std::int64_t periodMs) override;
    void KillTimer(int id) override { m_timers.erase(id); }

    bool IsRunning(int id) const { return m_timers.count(id) != 0; }
    // The effective period after the host's rules, or -1 when the timer does not run.
    std::int64_t PeriodOf(int id) const;
    // Moves time forward and delivers the ticks that fall due, earliest first.
    void Advance(std::int64_t ms);
    std::int64_t Now() const { return m_now; }

private:
    struct Timer {
        std::int64_t period;
        std::int64_t due;
    };
    std::map<int, Timer> m_timers;
    std::int64_t m_now = 0;
    TickHandler m_onTick;
};
