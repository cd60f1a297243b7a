#pragma once
#include <functional>
#include <set>
#include <string>

namespace platform_win32 {

// Observes presses of one virtual-key code (a key, or a mouse button: 1, 2, 4, 5, 6) wherever
// the focus is, without taking them from the focused window: raw input with RIDEV_INPUTSINK
// on a message-only window of this thread, never a registered hotkey. A key held down counts
// once. The thread's message loop delivers the presses.
class KeyWatch {
public:
    explicit KeyWatch(std::function<void()> onPress);
    ~KeyWatch();
    KeyWatch(const KeyWatch&) = delete;
    KeyWatch& operator=(const KeyWatch&) = delete;

    // Watches this code from now on. Empty when it is observed, otherwise why it cannot be.
    std::string Watch(int virtualKey);

    // A raw keyboard report: its virtual key and whether it was a release.
    void OnKey(int virtualKey, bool released);
    // A raw mouse report: its button flags (RI_MOUSE_*).
    void OnButtons(unsigned flags);

private:
    std::string Register();

    std::function<void()> m_onPress;
    void* m_window = nullptr;
    bool m_registered = false;
    int m_virtualKey = 0;
    std::set<int> m_down;
};

}  // namespace platform_win32
