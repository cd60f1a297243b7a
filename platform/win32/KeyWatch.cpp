#include "KeyWatch.h"

#include <windows.h>

#include <string>

namespace platform_win32 {

namespace {

// The mouse buttons a virtual-key code stands for, by the message of their press.
struct Button {
    int virtualKey;
    WPARAM pressMessage;
    WORD extraButton;  // XBUTTON1 or XBUTTON2 for the extra buttons
};
constexpr Button kButtons[] = {{VK_LBUTTON, WM_LBUTTONDOWN, 0},
                               {VK_RBUTTON, WM_RBUTTONDOWN, 0},
                               {VK_MBUTTON, WM_MBUTTONDOWN, 0},
                               {VK_XBUTTON1, WM_XBUTTONDOWN, XBUTTON1},
                               {VK_XBUTTON2, WM_XBUTTONDOWN, XBUTTON2}};

const Button* ButtonOf(int virtualKey) {
    for (const auto& button : kButtons)
        if (button.virtualKey == virtualKey) return &button;
    return nullptr;
}

// The hooks call plain functions on the installing thread: the watch of this thread.
thread_local KeyWatch* t_watch = nullptr;

LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && t_watch) {
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        t_watch->OnKey(static_cast<int>(key->vkCode), (key->flags & LLKHF_UP) != 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK MouseHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && t_watch) {
        const auto* mouse = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
        t_watch->OnButton(static_cast<unsigned>(wParam), HIWORD(mouse->mouseData));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

KeyWatch::KeyWatch(std::function<void()> onPress) : m_onPress(std::move(onPress)) {}

KeyWatch::~KeyWatch() {
    if (m_keyboardHook) UnhookWindowsHookEx(static_cast<HHOOK>(m_keyboardHook));
    if (m_mouseHook) UnhookWindowsHookEx(static_cast<HHOOK>(m_mouseHook));
    if (t_watch == this) t_watch = nullptr;
}

std::string KeyWatch::Hook() {
    if (m_keyboardHook && m_mouseHook) return {};
    if (t_watch && t_watch != this) return "another watch of this thread observes the keys";
    t_watch = this;
    if (!m_keyboardHook) m_keyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, GetModuleHandleW(nullptr), 0);
    if (!m_mouseHook) m_mouseHook = SetWindowsHookExW(WH_MOUSE_LL, MouseHook, GetModuleHandleW(nullptr), 0);
    if (!m_keyboardHook || !m_mouseHook)
        return "the input cannot be observed (error " + std::to_string(GetLastError()) + ")";
    return {};
}

std::string KeyWatch::Watch(int virtualKey) {
    m_virtualKey = virtualKey;
    m_down.clear();
    // Below Backspace only the mouse buttons are anything one presses.
    if (virtualKey <= 0 || virtualKey > 0xFE || (virtualKey < VK_BACK && !ButtonOf(virtualKey)))
        return "it is no key or button";
    return Hook();
}

void KeyWatch::OnKey(int virtualKey, bool released) {
    // The hook tells the left and right keys apart; the stored codes are the plain ones.
    if (virtualKey == VK_LSHIFT || virtualKey == VK_RSHIFT) virtualKey = VK_SHIFT;
    if (virtualKey == VK_LCONTROL || virtualKey == VK_RCONTROL) virtualKey = VK_CONTROL;
    if (virtualKey == VK_LMENU || virtualKey == VK_RMENU) virtualKey = VK_MENU;
    if (released) {
        m_down.erase(virtualKey);
        return;
    }
    // A key held down repeats its press; only the first counts.
    if (!m_down.insert(virtualKey).second) return;
    if (virtualKey == m_virtualKey) m_onPress();
}

void KeyWatch::OnButton(unsigned message, unsigned extraButton) {
    const Button* button = ButtonOf(m_virtualKey);
    if (button && message == button->pressMessage && (!button->extraButton || extraButton == button->extraButton))
        m_onPress();
}

}  // namespace platform_win32
