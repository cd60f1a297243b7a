/*
 * Turns label style bits into a text format and paints the label's text with it. Setters store the
 * new style or text and invalidate; the format is worked out afresh at each paint, so nothing
 * derived from the style can go stale.
 */
#include "CTranspStatic.h"

#include "platform/dialogs/DialogTemplate.h"

ui::TextFormat TextFlagsOf(std::uint32_t style) {
    using namespace ui;
    TextFormat flags;
    const std::uint32_t align = style & 0x3;
    // The two low bits hold the alignment: 1 is centre, 2 is right, and both 0 and 3 end up left.
    flags.horizontal = align == SS_CENTER ? Align::Centre : align == SS_RIGHT ? Align::Right : Align::Left;
    flags.singleLineCentred = (style & SS_CENTERIMAGE) != 0;
    flags.noPrefix = (style & SS_NOPREFIX) != 0;
    // SS_WORDELLIPSIS has both ellipsis bits set, so it serves as the mask for all three ellipsis
    // styles.
    const std::uint32_t ellipsis = style & SS_WORDELLIPSIS;
    if (ellipsis == SS_PATHELLIPSIS)
        flags.elide = Elide::Middle;
    else if (ellipsis != 0)
        flags.elide = Elide::End;
    // Simple and left-no-wrap labels carry bit 4 or 8 in their type and never wrap.
    flags.wordBreak = ellipsis == 0 && !flags.singleLineCentred && (style & 0xC) == 0;
    return flags;
}

CTranspStatic::CTranspStatic(int colourMode, ui::ControlParent parent)
    : ui::DrawnLabel(parent), m_colourMode(colourMode) {}

void CTranspStatic::SetStyle(std::uint32_t style) {
    m_style = style;
    Invalidate();
}

void CTranspStatic::SetWindowText(std::u16string_view text) {
    // Comes before m_text changes, while the label still holds the old text.
    InvalidateBackground();
    m_text = text;
    Invalidate();
}

void CTranspStatic::OnPaint(ui::Painter& painter) {
    std::optional<ui::Colour> colour;
    if (m_colourMode == 1)
        colour = ui::Colour{0x82, 0x82, 0x82};
    else if (m_colourMode == 2)
        colour = ui::Colour{0xff, 0xff, 0xff};
    const ui::Size size = ClientSize();
    painter.DrawText({0, 0, size.width, size.height}, m_text, TextFlagsOf(m_style), colour);
}
