/*
 * Creates the system's up-down window through CreateChild and exchanges range and position by the
 * 32-bit messages, so values beyond 16 bits survive.
 */
#include "UpDownCtrl.h"

#include "Win32.h"

namespace ui {

UpDownCtrl::UpDownCtrl(Window* parent) { CreateChild(UPDOWN_CLASSW, 0, parent); }

void UpDownCtrl::SetRange(int lower, int upper) {
    SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(lower), upper);
}

void UpDownCtrl::SetPos(int position) { SendMessageW(Handle(), UDM_SETPOS32, 0, position); }

int UpDownCtrl::GetPos() const { return static_cast<int>(SendMessageW(Handle(), UDM_GETPOS32, 0, 0)); }

}  // namespace ui
