#pragma once
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

#include "platform/dialogs/TimerRules.h"
#include "platform/ports/TimerHost.h"

namespace ui {

// Window timers of one owner over QTimer. Ticks arrive through the owner's event loop, so
// nested modal loops keep them running, as Windows' modal loops do.
// A demo scales every period by the same factor (DemoTimerScale); the owner never knows, and
// clocks are never scaled. GUI thread only.
class QtTimerHost : public ports::TimerHost {
public:
    using TickHandler = std::function<void(int id)>;

    explicit QtTimerHost(TickHandler onTick, double periodScale = DemoTimerScale());
    ~QtTimerHost() override;

    void SetTimer(int id, std::int64_t periodMs) override;
    void KillTimer(int id) override;

    // The period after the host's rules, before any scaling, or -1 when the timer does not run.
    std::int64_t PeriodOf(int id) const;

private:
    TickHandler m_onTick;
    double m_periodScale;
    std::map<int, std::int64_t> m_periods;
    // A stopped timer is kept, not deleted, so a handler may kill its own timer safely.
    std::map<int, std::unique_ptr<QTimer>> m_timers;
};

}  // namespace ui
