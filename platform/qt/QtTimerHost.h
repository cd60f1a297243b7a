#pragma once
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

#include "platform/ports/TimerHost.h"

namespace qtui {

// Window timers of one owner over QTimer. Ticks arrive through the owner's event loop, so
// nested modal loops keep them running, as the replaced system's modal loops did.
// GUI thread only.
class QtTimerHost : public ports::TimerHost {
public:
    using TickHandler = std::function<void(int id)>;

    explicit QtTimerHost(TickHandler onTick);
    ~QtTimerHost() override;

    void SetTimer(int id, std::int64_t periodMs) override;
    void KillTimer(int id) override;

    // The period after the host's rules, or -1 when the timer does not run.
    std::int64_t PeriodOf(int id) const;

private:
    TickHandler m_onTick;
    // A stopped timer is kept, not deleted, so a handler may kill its own timer safely.
    std::map<int, std::unique_ptr<QTimer>> m_timers;
};

// The host's period rules: below 10 ms becomes 10, negative becomes 2^31-1.
std::int64_t EffectiveTimerPeriod(std::int64_t periodMs);

}  // namespace qtui
