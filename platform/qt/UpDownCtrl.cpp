/*
 * Stacks two arrow buttons and turns each click, auto-repeated ones included, into a proposed step
 * of one. The handler may refuse the step; otherwise SetPos applies it within the range.
 */
#include "UpDownCtrl.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

QToolButton* ArrowButton(Qt::ArrowType arrow, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // Clicking an arrow leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return button;
}

}  // namespace

UpDownCtrl::UpDownCtrl(QWidget* parent)
    : QWidget(parent), m_up(ArrowButton(Qt::UpArrow, this)), m_down(ArrowButton(Qt::DownArrow, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { Press(true); });
    connect(m_down, &QToolButton::clicked, this, [this] { Press(false); });
}

void UpDownCtrl::SetRange(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
    // Pulls the current position into the new range: 80 becomes 50 when the range changes to 0 and
    // 50.
    SetPos(m_position);
}

void UpDownCtrl::SetPos(int position) {
    // The ends may be given in either order, as the default 100 and 0 are, but std::clamp requires
    // the smaller bound first.
    m_position = std::clamp(position, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
}

void UpDownCtrl::Press(bool up) {
    // The top arrow steps towards the upper end, whichever way round the range is.
    const int towardsUpper = m_upper >= m_lower ? 1 : -1;
    // With the default range at 40, up proposes -1 and leads to 39, down proposes +1 and leads to
    // 41. At 0, up still proposes -1, and the clamp keeps 0.
    const UpDownChange change{m_position, up ? towardsUpper : -towardsUpper};
    if (m_handler && m_handler(change) != 0) return;
    SetPos(m_position + change.delta);
}

}  // namespace ui
