#pragma once
#include <functional>
#include <set>
#include <string>

namespace platform_win32 {

// Observes presses of one virtual-key code (a key, or a mouse button: 1, 2, 4, 5, 6) wherever
// the focus is, without taking them from the focused window: low-level keyboard and mouse
// hooks, which pass every event on, never a registered hotkey. A key held down counts once.
// The thread's message loop delivers the presses; one watch per thread.
class KeyWatch {
public:
    explicit KeyWatch(std::function<void()> onPress);
    ~KeyWatch();
    KeyWatch(const KeyWatch&) = delete;
    KeyWatch& operator=(const KeyWatch&) = delete;

    // Watches this code from now on. Empty when it is observed, otherwise why it cannot be.
    std::string Watch(int virtualKey);

    // A key event: its virtual key and whether it was a release.
    void OnKey(int virtualKey, bool released);
    // A mouse event: its message (WM_LBUTTONDOWN, ...) and, for the extra buttons, which one.
    void OnButton(unsigned message, unsigned extraButton);

private:
    std::string Hook();

    std::function<void()> m_onPress;
    void* m_keyboardHook = nullptr;
    void* m_mouseHook = nullptr;
    int m_virtualKey = 0;
    std::set<int> m_down;
};

}  // namespace platform_win32
