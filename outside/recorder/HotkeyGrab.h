#pragma once
#include <functional>
#include <optional>

struct _XDisplay;

namespace recorder {

// The keysym that a virtual-key code stands for on X11: digits, letters, F1 to F12, the
// number pad; nothing for the others (mouse buttons among them).
std::optional<unsigned long> KeysymOfVirtualKey(int code);

// The start hotkey as a global key grab on the X11 display, whatever window has the focus.
class HotkeyGrab {
public:
    // Nothing is grabbed when the display cannot be opened or the key has no keysym.
    HotkeyGrab(const char* display, int virtualKey, std::function<void()> onPress);
    ~HotkeyGrab();
    HotkeyGrab(const HotkeyGrab&) = delete;
    HotkeyGrab& operator=(const HotkeyGrab&) = delete;

    // -1 when nothing is grabbed.
    int Descriptor() const;
    void Dispatch();

private:
    _XDisplay* m_display = nullptr;
    int m_keycode = 0;
    std::function<void()> m_onPress;
};

}  // namespace recorder
