/*
 * Shows a wait dialog driven by two timers that start together: the slow one counts down to
 * closing, the fast one flips the bar between full and empty.
 */
#include "CProgressDlg.h"

namespace {

ui::DialogTemplate ProgressTemplate() {
    using ui::ControlKind;
    return {256, {243, 167}, ui::FrameKind::Popup, {},
            {
                {0, ControlKind::Static, u"正在生产Vomi，请稍后...", {30, 62, 183, 12}, true, true,
                 ui::SS_CENTER},
                {CProgressDlg::IDC_PROGRESS, ControlKind::Progress, {}, {30, 80, 183, 9}},
            }};
}

}  // namespace

CProgressDlg::CProgressDlg(int remaining, ports::MessageBox& boxes, ports::TimerHost* timers)
    : ui::Dialog(ProgressTemplate(), boxes, timers), m_remaining(remaining) {}

bool CProgressDlg::OnInitDialog() {
    SetOpacity(200);
    SetProgress(IDC_PROGRESS, 100);
    SetTimer(TIMER_COUNTDOWN, 12000);
    SetTimer(TIMER_BLINK, 600);
    return true;
}

void CProgressDlg::OnTimer(int id) {
    if (id == TIMER_COUNTDOWN) {
        --m_remaining;
        // The test follows the decrement, so a count of 3 closes on the third tick, after about 36
        // s, and a count of 0 on the first.
        if (m_remaining <= 0) {
            KillTimer(TIMER_COUNTDOWN);
            KillTimer(TIMER_BLINK);
            OnOK();
        }
    } else if (id == TIMER_BLINK) {
        ++m_ticks;
        SetProgress(IDC_PROGRESS, m_ticks % 2 != 0 ? 0 : 100);
    }
}

bool CProgressDlg::PreTranslateMessage(const ui::Msg& msg) {
    // Claims Enter (13) and Escape (27), so neither key can close the dialog early.
    return msg.message == ui::WM_KEYDOWN && (msg.wParam == 13 || msg.wParam == 27);
}
