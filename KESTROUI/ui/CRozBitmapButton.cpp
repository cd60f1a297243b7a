#include "CRozBitmapButton.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/Bitmaps.h"

BitmapChoice ChooseBitmap(const BitmapButtonState& state) {
    if (state.selected && state.hasPressed) return BitmapChoice::Pressed;
    if (state.disabled && state.hasDisabled) return BitmapChoice::Disabled;
    if (state.hover && state.hasHover) return BitmapChoice::Hover;
    return state.hasNormal ? BitmapChoice::Normal : BitmapChoice::None;
}

CRozBitmapButton::CRozBitmapButton(QWidget* parent) : QAbstractButton(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

bool CRozBitmapButton::LoadBitmaps(int normal, int pressed, int hover, int disabled) {
    m_normal = qtui::LoadBitmapResource(normal);
    m_pressed = qtui::LoadBitmapResource(pressed);
    m_hoverPicture = qtui::LoadBitmapResource(hover);
    m_disabled = qtui::LoadBitmapResource(disabled);
    update();
    return !m_normal.isNull();
}

void CRozBitmapButton::SizeToContent() {
    if (!m_normal.isNull()) resize(m_normal.size());
}

BitmapChoice CRozBitmapButton::CurrentChoice() const {
    return ChooseBitmap({isDown(), !isEnabled(), m_hover, !m_pressed.isNull(), !m_disabled.isNull(),
                         !m_hoverPicture.isNull(), !m_normal.isNull()});
}

const QPixmap& CRozBitmapButton::CurrentPicture() const {
    static const QPixmap none;
    switch (CurrentChoice()) {
    case BitmapChoice::Normal: return m_normal;
    case BitmapChoice::Pressed: return m_pressed;
    case BitmapChoice::Hover: return m_hoverPicture;
    case BitmapChoice::Disabled: return m_disabled;
    case BitmapChoice::None: break;
    }
    return none;
}

void CRozBitmapButton::paintEvent(QPaintEvent*) {
    // Unscaled from the picture's top-left corner, as much as the button holds; no text,
    // focus frame or border.
    const QPixmap& picture = CurrentPicture();
    if (picture.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(QPoint(0, 0), picture, QRect(QPoint(0, 0), size()));
}

void CRozBitmapButton::mouseMoveEvent(QMouseEvent* event) {
    if (!m_hover) {
        // Qt reports the leave by itself; counting the request keeps the hover rule visible.
        ++m_leaveTrackingRequests;
        m_hover = true;
        update();
    }
    QAbstractButton::mouseMoveEvent(event);
}

bool CRozBitmapButton::event(QEvent* event) {
    if (event->type() == QEvent::Leave) {
        m_hover = false;
        update();
    }
    return QAbstractButton::event(event);
}
