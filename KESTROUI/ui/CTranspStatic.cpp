#include "CTranspStatic.h"

#include <QPainter>

#include "platform/dialogs/DialogTemplate.h"

TextFlags TextFlagsOf(std::uint32_t style) {
    using namespace ui;
    TextFlags flags;
    const std::uint32_t align = style & 0x3;
    flags.horizontal = align == SS_CENTER ? Qt::AlignHCenter : align == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
    flags.singleLineCentred = (style & SS_CENTERIMAGE) != 0;
    flags.noPrefix = (style & SS_NOPREFIX) != 0;
    const std::uint32_t ellipsis = style & SS_WORDELLIPSIS;
    if (ellipsis == SS_PATHELLIPSIS) flags.elide = Qt::ElideMiddle;
    else if (ellipsis != 0) flags.elide = Qt::ElideRight;
    // Simple and left-no-wrap labels carry bit 4 or 8 in their type and never wrap.
    flags.wordBreak = ellipsis == 0 && !flags.singleLineCentred && (style & 0xC) == 0;
    return flags;
}

CTranspStatic::CTranspStatic(int colourMode, QWidget* parent) : QWidget(parent), m_colourMode(colourMode) {
    // Labels let clicks through to the dialog, so the window drags by them too.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CTranspStatic::SetStyle(std::uint32_t style) {
    m_style = style;
    update();
}

void CTranspStatic::SetWindowText(const QString& text) {
    if (parentWidget()) parentWidget()->update(geometry());
    m_text = text;
    update();
}

void CTranspStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    if (m_colourMode == 1) painter.setPen(QColor(0x82, 0x82, 0x82));
    else if (m_colourMode == 2) painter.setPen(Qt::white);
    else painter.setPen(palette().color(QPalette::WindowText));

    const TextFlags flags = TextFlagsOf(m_style);
    int drawFlags = static_cast<int>(flags.horizontal);
    drawFlags |= flags.singleLineCentred ? (Qt::AlignVCenter | Qt::TextSingleLine) : Qt::AlignTop;
    if (flags.wordBreak) drawFlags |= Qt::TextWordWrap;
    QString text = m_text;
    if (!flags.noPrefix) drawFlags |= Qt::TextShowMnemonic;
    if (flags.elide != Qt::ElideNone) text = painter.fontMetrics().elidedText(text, flags.elide, width());
    painter.drawText(rect(), drawFlags, text);
}
