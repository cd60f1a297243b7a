#include "CConnectPC.h"

namespace {

qtui::DialogTemplate ConnectTemplate() {
    using qtui::ControlKind;
    return {141, {316, 183}, qtui::FrameKind::Captioned, QStringLiteral("Dialog"),
            {
                {qtui::IDOK, ControlKind::DefPushButton, QStringLiteral("OK"), {205, 162, 50, 14}},
                {qtui::IDCANCEL, ControlKind::PushButton, QStringLiteral("Cancel"), {259, 162, 50, 14}},
            }};
}

}  // namespace

CConnectPC::CConnectPC(ports::MessageBox& boxes, ports::TimerHost* timers)
    : qtui::Dialog(ConnectTemplate(), boxes, timers) {}
