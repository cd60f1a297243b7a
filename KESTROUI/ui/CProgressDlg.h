#pragma once
#include "platform/ui/Dialog.h"

// Asks the user to wait while clips are still being made. It closes by itself after the
// remaining count of 12-second periods (at least one) and blinks its bar meanwhile.
class CProgressDlg : public ui::Dialog {
public:
    static constexpr int IDC_PROGRESS = 1043;
    static constexpr int TIMER_COUNTDOWN = 1;
    static constexpr int TIMER_BLINK = 2;

    CProgressDlg(int remaining, ports::MessageBox& boxes, ports::TimerHost* timers = nullptr);

protected:
    bool OnInitDialog() override;
    void OnTimer(int id) override;
    bool PreTranslateMessage(const ui::Msg& msg) override;

private:
    int m_ticks = 0;
    int m_remaining;
};
