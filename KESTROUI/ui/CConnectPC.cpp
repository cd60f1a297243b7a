/*
 * Builds a 316 by 183 captioned dialog from a template made in code; no handler is registered
 * here, so both buttons follow the base dialog.
 */
#include "CConnectPC.h"

namespace {

ui::DialogTemplate ConnectTemplate() {
    using ui::ControlKind;
    return {141, {316, 183}, ui::FrameKind::Captioned, u"Dialog",
            {
                {ui::IDOK, ControlKind::DefPushButton, u"OK", {205, 162, 50, 14}},
                {ui::IDCANCEL, ControlKind::PushButton, u"Cancel", {259, 162, 50, 14}},
            }};
}

}  // namespace

CConnectPC::CConnectPC(ports::MessageBox& boxes, ports::TimerHost* timers)
    : ui::Dialog(ConnectTemplate(), boxes, timers) {}
