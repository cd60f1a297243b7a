/*
 * Grabs one key on the X11 root window and calls back when it is pressed. The constructor opens a
 * display connection of its own; the owner waits on Descriptor and calls Dispatch when there is
 * input.
 */
#include "HotkeyGrab.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace recorder {
namespace {

// Another program may hold the same grab; that must not end the recorder.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// Both ranges run in the same order, so the offset carries over: 0x75 is 5 past 0x70 and gives
// XK_F1 + 5, which is F6.
std::optional<unsigned long> KeysymOfVirtualKey(int code) {
    if (code >= 0x30 && code <= 0x39) return XK_0 + (code - 0x30);
    if (code >= 0x41 && code <= 0x5A) return XK_a + (code - 0x41);
    if (code >= 0x60 && code <= 0x69) return XK_KP_0 + (code - 0x60);
    if (code >= 0x70 && code <= 0x7B) return XK_F1 + (code - 0x70);
    return std::nullopt;
}

HotkeyGrab::HotkeyGrab(const char* display, int virtualKey, std::function<void()> onPress)
    : m_onPress(std::move(onPress)) {
    const auto keysym = KeysymOfVirtualKey(virtualKey);
    if (!display || !*display || !keysym) return;
    m_display = XOpenDisplay(display);
    if (!m_display) return;
    // Xlib's default handler ends the process on an error. The handler is process-wide, and a
    // refused grab is reported only later, so it stays installed.
    XSetErrorHandler(IgnoreError);
    m_keycode = XKeysymToKeycode(m_display, *keysym);
    // AnyModifier lets the key count with Caps Lock or Num Lock on as well.
    XGrabKey(m_display, m_keycode, AnyModifier, DefaultRootWindow(m_display), True, GrabModeAsync, GrabModeAsync);
    XSelectInput(m_display, DefaultRootWindow(m_display), KeyPressMask);
    XFlush(m_display);
}

HotkeyGrab::~HotkeyGrab() {
    if (!m_display) return;
    XUngrabKey(m_display, m_keycode, AnyModifier, DefaultRootWindow(m_display));
    XCloseDisplay(m_display);
}

int HotkeyGrab::Descriptor() const { return m_display ? ConnectionNumber(m_display) : -1; }

// Needs an open display, so call it only when Descriptor is not -1. It drains the queue, because
// events Xlib has already read no longer make the descriptor readable.
void HotkeyGrab::Dispatch() {
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == KeyPress && static_cast<int>(event.xkey.keycode) == m_keycode) m_onPress();
    }
}

}  // namespace recorder
