#pragma once
#include <functional>
#include <map>

#include "platform/dialogs/TimerRules.h"
#include "platform/ports/TimerHost.h"

namespace ui {

// Window timers of one owner over the thread's system timers. Ticks arrive through whatever
// message loop the thread runs (a dialog's, a message box's), as a window's timers do. A demo
// scales every period by the same factor (DemoTimerScale); clocks are never scaled. GUI
// thread only.
class Win32TimerHost : public ports::TimerHost {
public:
    using TickHandler = std::function<void(int id)>;

    explicit Win32TimerHost(TickHandler onTick, double periodScale = DemoTimerScale());
    ~Win32TimerHost() override;
    Win32TimerHost(const Win32TimerHost&) = delete;
    Win32TimerHost& operator=(const Win32TimerHost&) = delete;

    void SetTimer(int id, std::int64_t periodMs) override;
    void KillTimer(int id) override;

    // The period after the host's rules, before any scaling, or -1 when the timer does not run.
    std::int64_t PeriodOf(int id) const;

private:
    friend class TimerAccess;
    TickHandler m_onTick;
    double m_periodScale;
    std::map<int, std::uintptr_t> m_systemIds;
    std::map<int, std::int64_t> m_periods;
};

}  // namespace ui
