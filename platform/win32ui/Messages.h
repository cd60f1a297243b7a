#pragma once
#include <cstdint>

#include "Window.h"

namespace ui {

// The messages the pre-translation hook sees, as Windows numbers them.
constexpr unsigned WM_KEYDOWN = 0x100;
constexpr unsigned WM_SYSKEYDOWN = 0x104;
constexpr unsigned WM_MOUSEMOVE = 0x200;
constexpr unsigned WM_LBUTTONDOWN = 0x201;
constexpr unsigned WM_LBUTTONUP = 0x202;

struct Msg {
    WindowHandle target = nullptr;  // the control or dialog the input is for
    unsigned message = 0;
    std::uint64_t wParam = 0;  // virtual-key code for key messages
    std::int64_t lParam = 0;   // x in the low and y in the high 16 bits for mouse messages, in target's coordinates
};

}  // namespace ui
