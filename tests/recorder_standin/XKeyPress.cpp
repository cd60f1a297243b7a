/*
 * Presses and releases one key on the default X display through the XTest extension, returning
 * false only when the display cannot be opened.
 */
#include "XKeyPress.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

bool PressKeyOnDisplay(unsigned long keysym) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const auto keycode = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, keycode, True, CurrentTime);
    XTestFakeKeyEvent(display, keycode, False, CurrentTime);
    XCloseDisplay(display);  // flushes
    return true;
}
