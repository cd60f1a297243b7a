/*
 * Draws a button from up to four bitmap resources. LoadBitmaps stores the numbers, mouse events
 * change the hover flag and ask for a repaint, and OnPaint has ChooseBitmap pick a picture from
 * the current state. The number 0 means no picture throughout.
 */
#include "CRozBitmapButton.h"

namespace {

int Existing(int resource) { return ui::BitmapSize(resource) ? resource : 0; }

}  // namespace

BitmapChoice ChooseBitmap(const BitmapButtonState& state) {
    // Each state needs its picture to win: a held button with the mouse over it but no pressed
    // picture shows the hover one.
    if (state.selected && state.hasPressed) return BitmapChoice::Pressed;
    if (state.disabled && state.hasDisabled) return BitmapChoice::Disabled;
    if (state.hover && state.hasHover) return BitmapChoice::Hover;
    return state.hasNormal ? BitmapChoice::Normal : BitmapChoice::None;
}

bool CRozBitmapButton::LoadBitmaps(int normal, int pressed, int hover, int disabled) {
    m_normal = Existing(normal);
    m_pressed = Existing(pressed);
    m_hoverPicture = Existing(hover);
    m_disabled = Existing(disabled);
    Invalidate();
    // Only the normal picture decides the result; a missing pressed, hover or disabled one is not
    // reported.
    return m_normal != 0;
}

void CRozBitmapButton::SizeToContent() {
    // Without a normal picture the button keeps its template size.
    if (const auto size = ui::BitmapSize(m_normal)) Resize(*size);
}

BitmapChoice CRozBitmapButton::CurrentChoice() const {
    return ChooseBitmap(
        {IsPressed(), !IsEnabled(), m_hover, m_pressed != 0, m_disabled != 0, m_hoverPicture != 0, m_normal != 0});
}

int CRozBitmapButton::CurrentBitmap() const {
    switch (CurrentChoice()) {
    case BitmapChoice::Normal: return m_normal;
    case BitmapChoice::Pressed: return m_pressed;
    case BitmapChoice::Hover: return m_hoverPicture;
    case BitmapChoice::Disabled: return m_disabled;
    case BitmapChoice::None: break;
    }
    return 0;
}

void CRozBitmapButton::OnPaint(ui::Painter& painter) {
    // Unscaled from the picture's top-left corner, as much as the button holds; no text,
    // focus frame or border.
    const ui::Size size = ClientSize();
    painter.DrawBitmap(CurrentBitmap(), {0, 0}, {0, 0, size.width, size.height});
}

void CRozBitmapButton::OnMouseMove() {
    // Moves keep arriving while the mouse is inside; only the first one counts and repaints.
    if (m_hover) return;
    // The layer reports the leave by itself; counting the request keeps the hover rule visible.
    ++m_leaveTrackingRequests;
    m_hover = true;
    Invalidate();
}

void CRozBitmapButton::OnMouseLeave() {
    m_hover = false;
    Invalidate();
}
