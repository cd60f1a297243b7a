/*
 * Draws a line of underlined text and opens an address when it is clicked. A press arms the
 * control and the release decides, handing the address set by SetLink to the launcher.
 */
#include "LinkCtrl.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

LinkCtrl::LinkCtrl(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void LinkCtrl::SetLink(std::string address, ports::ProcessLauncher& shell) {
    m_address = std::move(address);
    m_shell = &shell;
}

void LinkCtrl::SetTextColour(ui::Colour colour) {
    m_colour = ToQt(colour);
    update();
}

void LinkCtrl::SetWindowText(std::u16string_view text) {
    m_text = ToQt(text);
    update();
}

void LinkCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont underlined = font();
    underlined.setUnderline(true);
    painter.setFont(underlined);
    painter.setPen(m_colour);
    // Only the drawn copy is shortened to the current width; m_text stays whole for GetWindowText.
    const QString shown = painter.fontMetrics().elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// Pressing another button while the left one is held disarms the click.
void LinkCtrl::mousePressEvent(QMouseEvent* event) { m_pressed = event->button() == Qt::LeftButton; }

void LinkCtrl::mouseReleaseEvent(QMouseEvent* event) {
    // A click is a press and a release on the control, as for a button.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    // m_shell stays null until SetLink has run.
    if (click && m_shell && !m_address.empty()) m_shell->ShellOpen(m_address);
}

}  // namespace ui
