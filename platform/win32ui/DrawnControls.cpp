#include "DrawnControls.h"

#include <cmath>

#include "GdiPainter.h"
#include "Pictures.h"
#include "Win32.h"

namespace ui {

namespace {

ui::Size ClientSizeOf(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    // A client rectangle starts at 0,0, so right and bottom are the width and height.
    return {client.right, client.bottom};
}

// Paints an owner-drawn control over its parent's background with the layer's painter.
template <class Paint>
void PaintItem(HWND control, LPARAM item, Paint&& paint) {
    const auto& drawn = *reinterpret_cast<const DRAWITEMSTRUCT*>(item);
    PaintOverParent(control, drawn.hDC, [&](HDC context) {
        GdiPainter painter(context, control);
        paint(painter);
    });
}

}  // namespace

std::optional<ui::Size> BitmapSize(int resource) {
    const auto size = BitmapResourceSize(resource);
    if (!size) return std::nullopt;
    const double scale = ScreenScale();
    return ui::Size{static_cast<int>(std::lround(size->width * scale)), static_cast<int>(std::lround(size->height * scale))};
}

DrawnButton::DrawnButton(ControlParent parent) { CreateChild(L"BUTTON", BS_OWNERDRAW | WS_TABSTOP, parent); }

ui::Size DrawnButton::ClientSize() const { return ClientSizeOf(Handle()); }

void DrawnButton::Resize(ui::Size size) {
    // The flags make Windows ignore the null window and the 0,0 position, so only the size
    // changes.
    SetWindowPos(Handle(), nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool DrawnButton::IsPressed() const { return (SendMessageW(Handle(), BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }

bool DrawnButton::IsEnabled() const { return IsWindowEnabled(Handle()) != FALSE; }

void DrawnButton::Invalidate() { InvalidateRect(Handle(), nullptr, FALSE); }

bool DrawnButton::OnReflected(unsigned message, std::uintptr_t, std::intptr_t lParam, std::intptr_t& result) {
    if (message != WM_DRAWITEM) return false;
    PaintItem(Handle(), lParam, [this](Painter& painter) { OnPaint(painter); });
    result = TRUE;
    return true;
}

bool DrawnButton::OnMessage(unsigned message, std::uintptr_t, std::intptr_t, std::intptr_t&) {
    if (message == WM_MOUSEMOVE) {
        // A leave request is used up by one WM_MOUSELEAVE, so it is renewed on the first move
        // after each leave; a failed request is retried on the next move.
        if (!m_tracking) {
            TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, Handle(), 0};
            m_tracking = TrackMouseEvent(&leave) != FALSE;
        }
        OnMouseMove();
    } else if (message == WM_MOUSELEAVE) {
        m_tracking = false;
        OnMouseLeave();
    }
    return false;
}

DrawnLabel::DrawnLabel(ControlParent parent) { CreateChild(L"STATIC", SS_OWNERDRAW, parent); }

ui::Size DrawnLabel::ClientSize() const { return ClientSizeOf(Handle()); }

void DrawnLabel::Invalidate() { InvalidateRect(Handle(), nullptr, FALSE); }

void DrawnLabel::InvalidateBackground() {
    const HWND parent = GetParent(Handle());
    if (!parent) return;
    RECT area{};
    GetWindowRect(Handle(), &area);
    // Converts from screen to parent coordinates, treating the rectangle as two corner points.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
    InvalidateRect(parent, &area, TRUE);
}

bool DrawnLabel::OnReflected(unsigned message, std::uintptr_t, std::intptr_t lParam, std::intptr_t& result) {
    if (message != WM_DRAWITEM) return false;
    PaintItem(Handle(), lParam, [this](Painter& painter) { OnPaint(painter); });
    result = TRUE;
    return true;
}

}  // namespace ui
