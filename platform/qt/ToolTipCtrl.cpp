/*
 * Turns relayed mouse messages into one tip at a time. A move over a tool makes it pending and
 * starts the initial timer; its timeout runs ShowPending, which fills the popup and starts the pop
 * timer, whose timeout hides it. Hide is the way back to idle from every state: it stops both
 * timers and forgets both tools. Messages are ignored until Activate(true).
 */
#include "ToolTipCtrl.h"

#include <QCursor>
#include <QLabel>
#include <QWidget>

namespace ui {

ToolTipCtrl::ToolTipCtrl(QWidget* owner) : m_owner(owner) {
    m_initialTimer.setSingleShot(true);
    m_popTimer.setSingleShot(true);
    connect(&m_initialTimer, &QTimer::timeout, this, &ToolTipCtrl::ShowPending);
    connect(&m_popTimer, &QTimer::timeout, this, &ToolTipCtrl::Hide);
}

// The popup has no parent widget, so Qt's ownership would not delete it.
ToolTipCtrl::~ToolTipCtrl() { delete m_popup; }

void ToolTipCtrl::AddTool(QWidget* tool, std::u16string_view text) {
    if (tool) m_tools.push_back({tool, ToQt(text)});
}

void ToolTipCtrl::SetDelayTimeAutomatic(int ms) {
    m_initialDelay = ms;
    m_autoPop = ms * 10;
}

void ToolTipCtrl::Activate(bool active) {
    m_active = active;
    if (!active) Hide();
}

// Climbs from target towards the owner, so the innermost tool wins and a child of a tool counts as
// that tool. The owner itself never matches, nor does a destroyed tool, whose pointer has become
// null.
const ToolTipCtrl::Tool* ToolTipCtrl::ToolAt(QWidget* target) const {
    for (QWidget* w = target; w && w != m_owner; w = w->parentWidget())
        for (const Tool& tool : m_tools)
            if (tool.widget == w && w->isVisible()) return &tool;
    return nullptr;
}

void ToolTipCtrl::RelayEvent(const Msg& msg) {
    if (!m_active) return;
    const Tool* tool = ToolAt(msg.target);
    if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONUP || !tool) {
        Hide();
        return;
    }
    if (msg.message != WM_MOUSEMOVE) return;
    // Moves within the tool whose tip is up leave both the tip and its remaining time alone.
    if (tool->widget == m_shownFor) return;
    Hide();
    // Every move restarts the delay: the tip shows once the mouse rests.
    m_pending = tool->widget;
    m_initialTimer.start(m_initialDelay);
}

QWidget* ToolTipCtrl::Showing() const { return m_popup && m_popup->isVisible() ? m_shownFor.data() : nullptr; }

void ToolTipCtrl::ShowPending() {
    // A direct call can come before the delay has ended; without the stop the timer would fire
    // later and show the tip again.
    m_initialTimer.stop();
    // Looked up again because the tool may have been hidden or destroyed during the delay; with
    // nothing pending this finds no tool.
    const Tool* tool = ToolAt(m_pending);
    if (!tool) return;
    if (!m_popup) {
        m_popup = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        m_popup->setMargin(3);
        m_popup->setTextFormat(Qt::PlainText);
    }
    m_popup->setFont(m_owner->font());
    m_popup->setText(tool->text);
    m_popup->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %1; }")
                               .arg(m_text.name(), m_background.name()));
    m_popup->adjustSize();
    m_popup->move(QCursor::pos() + QPoint(2, 20));
    m_popup->show();
    m_shownFor = tool->widget;
    m_popTimer.start(m_autoPop);
}

void ToolTipCtrl::Hide() {
    m_initialTimer.stop();
    m_popTimer.stop();
    m_pending = nullptr;
    m_shownFor = nullptr;
    if (m_popup) m_popup->hide();
}

}  // namespace ui
