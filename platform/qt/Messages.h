#pragma once
#include <cstdint>

class QWidget;

namespace ui {

// The messages the pre-translation hook sees, numbered as on Windows so that the
// dialogs' rules read the same ("a key-down of Enter (13)").
constexpr unsigned WM_KEYDOWN = 0x100;
constexpr unsigned WM_SYSKEYDOWN = 0x104;
constexpr unsigned WM_MOUSEMOVE = 0x200;
constexpr unsigned WM_LBUTTONDOWN = 0x201;
constexpr unsigned WM_LBUTTONUP = 0x202;

struct Msg {
    QWidget* target = nullptr;  // the control or dialog the input is for
    unsigned message = 0;
    std::uint64_t wParam = 0;   // virtual-key code for key messages
    std::int64_t lParam = 0;    // x in the low and y in the high 16 bits for mouse messages, in target's coordinates
};

}  // namespace ui
