/*
 * Creates the system's tooltip window and drives it by messages alone. The constructor makes the
 * popup and adopts it, so tools are added after that; AddTool registers a window with its text,
 * and RelayEvent passes on the mouse messages from which the control works out when to show it.
 */
#include "ToolTipCtrl.h"

#include <string>

#include "Win32.h"

namespace ui {

ToolTipCtrl::ToolTipCtrl(Window* owner) : m_owner(owner ? owner->Handle() : nullptr) {
    const HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_owner, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    if (tip) Adopt(tip);
}

void ToolTipCtrl::AddTool(Window* tool, std::u16string_view text) {
    if (!tool || !tool->Handle()) return;
    // A named copy: lpszText wants a writable, null-terminated buffer that lives until the send
    // returns.
    std::wstring shown = WideString(text);
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    // TTF_IDISHWND makes uId a window handle, so the tool's area is that whole window and no
    // rectangle is needed.
    info.uFlags = TTF_IDISHWND;
    info.hwnd = m_owner;
    info.uId = reinterpret_cast<UINT_PTR>(tool->Handle());
    info.lpszText = shown.data();
    SendMessageW(Handle(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void ToolTipCtrl::SetDelayTimeAutomatic(int ms) { SendMessageW(Handle(), TTM_SETDELAYTIME, TTDT_AUTOMATIC, ms); }

void ToolTipCtrl::SetTipTextColor(ui::Colour colour) { SendMessageW(Handle(), TTM_SETTIPTEXTCOLOR, ColourRef(colour), 0); }

void ToolTipCtrl::SetTipBkColor(ui::Colour colour) { SendMessageW(Handle(), TTM_SETTIPBKCOLOR, ColourRef(colour), 0); }

void ToolTipCtrl::Activate(bool active) { SendMessageW(Handle(), TTM_ACTIVATE, active ? TRUE : FALSE, 0); }

void ToolTipCtrl::RelayEvent(const Msg& msg) {
    MSG relayed{};
    relayed.hwnd = msg.target;
    relayed.message = msg.message;
    relayed.wParam = static_cast<WPARAM>(msg.wParam);
    relayed.lParam = static_cast<LPARAM>(msg.lParam);
    relayed.time = static_cast<DWORD>(GetMessageTime());
    // The cursor's place at the time of relaying, in screen coordinates as MSG wants it.
    GetCursorPos(&relayed.pt);
    SendMessageW(Handle(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

}  // namespace ui
