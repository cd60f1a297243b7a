#pragma once
#include "platform/qt/Dialog.h"

// The connect-device placeholder: a standard dialog with OK and Cancel, both closing it.
class CConnectPC : public qtui::Dialog {
public:
    explicit CConnectPC(ports::MessageBox& boxes, ports::TimerHost* timers = nullptr);
};
