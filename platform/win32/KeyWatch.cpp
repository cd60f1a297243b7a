#include "KeyWatch.h"

#include <windows.h>

#include <string>

namespace platform_win32 {

namespace {

constexpr wchar_t kClassName[] = L"VomicamKeyWatch";

// The mouse buttons a virtual-key code stands for, by their raw press flags.
struct Button {
    int virtualKey;
    unsigned pressFlag;
};
constexpr Button kButtons[] = {{VK_LBUTTON, RI_MOUSE_LEFT_BUTTON_DOWN},
                               {VK_RBUTTON, RI_MOUSE_RIGHT_BUTTON_DOWN},
                               {VK_MBUTTON, RI_MOUSE_MIDDLE_BUTTON_DOWN},
                               {VK_XBUTTON1, RI_MOUSE_BUTTON_4_DOWN},
                               {VK_XBUTTON2, RI_MOUSE_BUTTON_5_DOWN}};

const Button* ButtonOf(int virtualKey) {
    for (const auto& button : kButtons)
        if (button.virtualKey == virtualKey) return &button;
    return nullptr;
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* watch = reinterpret_cast<KeyWatch*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message != WM_INPUT || !watch) return DefWindowProcW(window, message, wParam, lParam);
    RAWINPUT input{};
    UINT size = sizeof input;
    if (GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT, &input, &size, sizeof(RAWINPUTHEADER)) !=
        static_cast<UINT>(-1)) {
        if (input.header.dwType == RIM_TYPEKEYBOARD)
            watch->OnKey(input.data.keyboard.VKey, (input.data.keyboard.Flags & RI_KEY_BREAK) != 0);
        else if (input.header.dwType == RIM_TYPEMOUSE)
            watch->OnButtons(input.data.mouse.usButtonFlags);
    }
    // The default procedure lets the system clean up after the input.
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

KeyWatch::KeyWatch(std::function<void()> onPress) : m_onPress(std::move(onPress)) {}

KeyWatch::~KeyWatch() {
    if (m_registered) {
        RAWINPUTDEVICE devices[2] = {{0x01, 0x06, RIDEV_REMOVE, nullptr}, {0x01, 0x02, RIDEV_REMOVE, nullptr}};
        RegisterRawInputDevices(devices, 2, sizeof devices[0]);
    }
    if (m_window) DestroyWindow(static_cast<HWND>(m_window));
}

std::string KeyWatch::Register() {
    if (m_registered) return {};
    if (!m_window) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        RegisterClassExW(&windowClass);
        HWND window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        if (!window) return "no window for raw input could be made";
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_window = window;
    }
    // Keyboards and mice, also while another program has the focus.
    RAWINPUTDEVICE devices[2] = {{0x01, 0x06, RIDEV_INPUTSINK, static_cast<HWND>(m_window)},
                                 {0x01, 0x02, RIDEV_INPUTSINK, static_cast<HWND>(m_window)}};
    if (!RegisterRawInputDevices(devices, 2, sizeof devices[0]))
        return "raw input cannot be registered (error " + std::to_string(GetLastError()) + ")";
    m_registered = true;
    return {};
}

std::string KeyWatch::Watch(int virtualKey) {
    m_virtualKey = virtualKey;
    m_down.clear();
    // Below Backspace only the mouse buttons are anything one presses.
    if (virtualKey <= 0 || virtualKey > 0xFE || (virtualKey < VK_BACK && !ButtonOf(virtualKey)))
        return "it is no key or button";
    return Register();
}

void KeyWatch::OnKey(int virtualKey, bool released) {
    if (released) {
        m_down.erase(virtualKey);
        return;
    }
    // A key held down repeats its press; only the first counts.
    if (!m_down.insert(virtualKey).second) return;
    if (virtualKey == m_virtualKey) m_onPress();
}

void KeyWatch::OnButtons(unsigned flags) {
    if (const Button* button = ButtonOf(m_virtualKey); button && (flags & button->pressFlag)) m_onPress();
}

}  // namespace platform_win32
