/*
 * Watches the whole display for one key or mouse button and calls back on each press, using raw
 * XInput 2 events selected on the root window. Watch turns a Windows virtual-key code into an X
 * button or a list of keycodes, and opens the connection when first needed; later calls reuse it.
 * Descriptor gives the connection to wait on, and Dispatch, which needs it open, drains the
 * events, compares presses and looks the keycodes up again when the layout changes.
 */
#include "HotkeyWatch.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <algorithm>

#include "platform/linux/KeyPositions.h"

namespace recorder {

// Digits, letters, keypad digits and function keys run in sequence in both numberings, so an
// offset is enough: 0x42 gives XK_a + 1, which is XK_b, and 0x87 gives XK_F24. A code with several
// keysyms can be pressed on more than one key; an empty list means that no keysym is known.
std::vector<unsigned long> KeysymsOfVirtualKey(int code) {
    if (code >= 0x30 && code <= 0x39) return {static_cast<unsigned long>(XK_0 + (code - 0x30))};
    if (code >= 0x41 && code <= 0x5A) return {static_cast<unsigned long>(XK_a + (code - 0x41))};
    if (code >= 0x60 && code <= 0x69) return {static_cast<unsigned long>(XK_KP_0 + (code - 0x60))};
    if (code >= 0x70 && code <= 0x87) return {static_cast<unsigned long>(XK_F1 + (code - 0x70))};
    switch (code) {
    case 0x08: return {XK_BackSpace};
    case 0x09: return {XK_Tab};
    case 0x0C: return {XK_Clear, XK_KP_Begin};  // the keypad's 5 without Num Lock
    case 0x0D: return {XK_Return, XK_KP_Enter};
    case 0x10: return {XK_Shift_L, XK_Shift_R};
    case 0x11: return {XK_Control_L, XK_Control_R};
    // Many layouts have ISO_Level3_Shift on the right Alt key.
    case 0x12: return {XK_Alt_L, XK_Alt_R, XK_ISO_Level3_Shift};
    case 0x13: return {XK_Pause};
    case 0x14: return {XK_Caps_Lock};
    case 0x1B: return {XK_Escape};
    case 0x20: return {XK_space};
    case 0x21: return {XK_Prior};
    case 0x22: return {XK_Next};
    case 0x23: return {XK_End};
    case 0x24: return {XK_Home};
    case 0x25: return {XK_Left};
    case 0x26: return {XK_Up};
    case 0x27: return {XK_Right};
    case 0x28: return {XK_Down};
    case 0x2C: return {XK_Print};
    case 0x2D: return {XK_Insert};
    case 0x2E: return {XK_Delete};
    case 0x2F: return {XK_Help};
    case 0x5B: return {XK_Super_L};
    case 0x5C: return {XK_Super_R};
    case 0x5D: return {XK_Menu};
    case 0x6A: return {XK_KP_Multiply};
    case 0x6B: return {XK_KP_Add};
    case 0x6D: return {XK_KP_Subtract};
    case 0x6E: return {XK_KP_Decimal, XK_KP_Separator};
    case 0x6F: return {XK_KP_Divide};
    case 0x90: return {XK_Num_Lock};
    case 0x91: return {XK_Scroll_Lock};
    default: return {};
    }
}

// X counts the middle button as 2 and the right as 3, the reverse of the virtual-key order. Its
// buttons 4 to 7 are scrolling, so the extra buttons start at 8.
std::optional<unsigned> ButtonOfVirtualKey(int code) {
    switch (code) {
    case 0x01: return 1;
    case 0x02: return 3;
    case 0x04: return 2;
    case 0x05: return 8;  // the first and second extra buttons
    case 0x06: return 9;
    default: return std::nullopt;
    }
}

HotkeyWatch::HotkeyWatch(std::string display, std::function<void()> onPress)
    : m_displayName(std::move(display)), m_onPress(std::move(onPress)) {}

HotkeyWatch::~HotkeyWatch() {
    if (m_display) XCloseDisplay(m_display);
}

// Returns an empty string on success, otherwise the reason. A failure leaves m_display null, so
// the next Watch tries again.
std::string HotkeyWatch::Connect() {
    if (m_display) return {};
    if (m_displayName.empty()) return "there is no display";
    m_display = XOpenDisplay(m_displayName.c_str());
    if (!m_display) return "the display " + m_displayName + " cannot be opened";
    // The version goes in as what we ask for and comes back as what the server grants. From 2.1
    // on, raw events arrive even while another client holds a grab.
    int event = 0, error = 0, major = 2, minor = 1;
    if (!XQueryExtension(m_display, "XInputExtension", &m_opcode, &event, &error) ||
        XIQueryVersion(m_display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
        return "the display has no raw input events (XInput 2.1)";
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
    // Xlib keeps its layout through the keyboard extension, whose change events replace the
    // core ones for us.
    int xkbError = 0, xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
    if (XkbQueryExtension(m_display, nullptr, &m_xkbEvent, &xkbError, &xkbMajor, &xkbMinor))
        XkbSelectEvents(m_display, XkbUseCoreKbd, XkbMapNotifyMask, XkbMapNotifyMask);
    // Waits until the server has handled the selections, so a press after this return is reported.
    // False keeps events already queued.
    XSync(m_display, False);
    return {};
}

std::string HotkeyWatch::Watch(int virtualKey) {
    // The old hotkey is given up before the new one is checked, so a refused code leaves nothing
    // watched. The code is stored for FindKeycodes, which Dispatch may call much later.
    m_virtualKey = virtualKey;
    m_button = ButtonOfVirtualKey(virtualKey);
    m_keycodes.clear();
    if (!m_button && KeysymsOfVirtualKey(virtualKey).empty() &&
        platform_linux::PositionsOfVirtualKey(static_cast<unsigned>(virtualKey)).empty())
        return "it is no key or button";
    if (auto problem = Connect(); !problem.empty()) return problem;
    if (m_button) return {};
    // Kept watching when the layout lacks the key: a later layout change may bring it.
    FindKeycodes();
    return m_keycodes.empty() ? "the keyboard layout has no such key" : "";
}

// Keycodes, not keysyms, are compared: a raw event carries only the key that was pressed.
// The keys the settings' capture gives this code: the key typing its letter, digit or name in
// the current layout, otherwise the key at its US place (a Cyrillic layout's letters, the
// keys between the letters).
void HotkeyWatch::FindKeycodes() {
    m_keycodes.clear();
    // XKeysymToKeycode gives 0 for a keysym the layout lacks. The others are all kept, so 0x0D
    // matches both Return and the keypad's Enter.
    for (auto keysym : KeysymsOfVirtualKey(m_virtualKey))
        if (const int keycode = XKeysymToKeycode(m_display, keysym)) m_keycodes.push_back(keycode);
    // The US places are only a fallback: adding them to a key already found would let a second,
    // unrelated key trigger the hotkey.
    if (!m_keycodes.empty() || m_virtualKey < 0) return;
    for (unsigned keycode : platform_linux::PositionsOfVirtualKey(static_cast<unsigned>(m_virtualKey)))
        m_keycodes.push_back(static_cast<int>(keycode));
}

int HotkeyWatch::Descriptor() const { return m_display ? ConnectionNumber(m_display) : -1; }

void HotkeyWatch::Dispatch() {
    // Empties the queue completely: Xlib may already have read several events from the socket, and
    // the descriptor would not signal again for those.
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == MappingNotify || (m_xkbEvent >= 0 && event.type == m_xkbEvent)) {
            // Xlib's cached mapping has to be refreshed before FindKeycodes asks it, or the old
            // keycodes would come back.
            if (event.type == MappingNotify) XRefreshKeyboardMapping(&event.xmapping);
            else XkbRefreshKeyboardMapping(reinterpret_cast<XkbMapNotifyEvent*>(&event));
            if (!m_button) FindKeycodes();
            continue;
        }
        XGenericEventCookie* cookie = &event.xcookie;
        // XGetEventData stands last so that nothing is claimed for an event that is skipped; once
        // it succeeds, the data must be released with XFreeEventData.
        if (cookie->type != GenericEvent || cookie->extension != m_opcode || !XGetEventData(m_display, cookie))
            continue;
        const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
        // A held key keeps sending presses marked as repeats; leaving them out gives one call for
        // each time the key goes down.
        const bool repeat = (raw->flags & XIKeyRepeat) != 0;
        bool pressed = false;
        if (cookie->evtype == XI_RawButtonPress)
            pressed = m_button && static_cast<unsigned>(raw->detail) == *m_button;
        else if (cookie->evtype == XI_RawKeyPress)
            pressed = !repeat && std::ranges::find(m_keycodes, raw->detail) != m_keycodes.end();
        XFreeEventData(m_display, cookie);
        // Called only after the event data is released and the keycode search is over, so a
        // callback that changes the watched key does not disturb either.
        if (pressed) m_onPress();
    }
}

}  // namespace recorder
