/*
 * Runs a static control as a clickable link. Its parent's WM_DRAWITEM comes back through
 * OnReflected, which draws the stored text over the parent's background, while OnMessage keeps the
 * underlined font, the cursor and the click. The setters store their value and, where it shows,
 * ask for a repaint.
 */
#include "LinkCtrl.h"

#include "GdiPainter.h"
#include "Win32.h"

namespace ui {

LinkCtrl::LinkCtrl(Window* parent) { CreateChild(L"STATIC", SS_OWNERDRAW, parent); }

LinkCtrl::~LinkCtrl() {
    if (m_underlined) DeleteObject(static_cast<HFONT>(m_underlined));
}

void LinkCtrl::SetLink(std::string address, ports::ProcessLauncher& shell) {
    m_address = std::move(address);
    m_shell = &shell;
}

void LinkCtrl::SetTextColour(ui::Colour colour) {
    m_colour = colour;
    InvalidateRect(Handle(), nullptr, FALSE);
}

// The text is kept in m_text, and drawing reads it from there, not from the window.
void LinkCtrl::SetWindowText(std::u16string_view text) {
    m_text = text;
    InvalidateRect(Handle(), nullptr, FALSE);
}

bool LinkCtrl::OnReflected(unsigned message, std::uintptr_t, std::intptr_t lParam, std::intptr_t& result) {
    if (message != WM_DRAWITEM) return false;
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    PaintOverParent(Handle(), item.hDC, [&](HDC context) {
        // Until WM_SETFONT has arrived there is no underlined font, and the buffer's default font
        // stays in use.
        const HGDIOBJ old = SelectObject(context, static_cast<HFONT>(m_underlined));
        SetBkMode(context, TRANSPARENT);
        SetTextColor(context, ColourRef(m_colour));
        RECT area{};
        GetClientRect(Handle(), &area);
        std::wstring shown = WideString(m_text);
        DrawTextExW(context, shown.data(), static_cast<int>(shown.size()), &area,
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS, nullptr);
        SelectObject(context, old);
    });
    result = TRUE;
    return true;
}

bool LinkCtrl::OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
    switch (message) {
    case WM_SETFONT: {
        LOGFONTW face{};
        GetObjectW(reinterpret_cast<HFONT>(wParam), sizeof face, &face);
        face.lfUnderline = TRUE;
        if (m_underlined) DeleteObject(static_cast<HFONT>(m_underlined));
        m_underlined = CreateFontIndirectW(&face);
        // Only a copy of the font was underlined, so the message goes on to the control with the
        // original.
        return false;
    }
    case WM_NCHITTEST:
        // A label lets the mouse through; a link takes it.
        result = HTCLIENT;
        return true;
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        result = TRUE;
        return true;
    case WM_LBUTTONDOWN:
        m_pressed = true;
        // With the capture held, a release outside the control is still reported here and ends the
        // press.
        SetCapture(Handle());
        return true;
    case WM_LBUTTONUP: {
        // A click is a press and a release on the control, as for a button.
        RECT area{};
        GetClientRect(Handle(), &area);
        // The coordinates are signed: a release 5 pixels left of the control arrives as 0xFFFB and
        // must become -5, not 65531.
        const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const bool click = m_pressed && PtInRect(&area, point);
        m_pressed = false;
        ReleaseCapture();
        if (click && m_shell && !m_address.empty()) m_shell->ShellOpen(m_address);
        return true;
    }
    default: break;
    }
    return false;
}

}  // namespace ui
