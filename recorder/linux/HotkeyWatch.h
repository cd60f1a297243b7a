#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace recorder {

// The keysyms a virtual-key code stands for on X11 (both Shift keys for Shift, the keypad's
// Enter for Enter, ...); empty for codes known only by their place on the keyboard.
std::vector<unsigned long> KeysymsOfVirtualKey(int code);
// The X11 pointer button of a mouse-button code; nothing for the others.
std::optional<unsigned> ButtonOfVirtualKey(int code);

// Watches the start hotkey on the X11 display without taking it from anyone: raw input events
// (XInput 2.1) report every press to us while the focused program still gets it. One display
// connection for the recorder's life; a display refuses connections now and then.
class HotkeyWatch {
public:
    HotkeyWatch(std::string display, std::function<void()> onPress);
    ~HotkeyWatch();
    HotkeyWatch(const HotkeyWatch&) = delete;
    HotkeyWatch& operator=(const HotkeyWatch&) = delete;

    // Watches this code from now on. Empty when it is observed, otherwise why it cannot be.
    std::string Watch(int virtualKey);
    // -1 without a display connection; may change with Watch.
    int Descriptor() const;
    void Dispatch();

private:
    std::string Connect();
    void FindKeycodes();

    std::string m_displayName;
    _XDisplay* m_display = nullptr;
    int m_opcode = 0;
    int m_xkbEvent = -1;
    int m_virtualKey = 0;
    std::optional<unsigned> m_button;
    std::vector<int> m_keycodes;
    std::function<void()> m_onPress;
};

}  // namespace recorder
