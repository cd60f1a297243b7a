#pragma once
#include "platform/ui/Dialog.h"

// The connect-device placeholder: a standard dialog with OK and Cancel, both closing it.
class CConnectPC : public ui::Dialog {
public:
    explicit CConnectPC(ports::MessageBox& boxes, ports::TimerHost* timers = nullptr);
};
