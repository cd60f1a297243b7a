#include "PictureSurface.h"

#include <QMouseEvent>
#include <QPainter>

namespace qtui {

PictureSurface::PictureSurface(QWidget* parent) : QWidget(parent) {}

void PictureSurface::DrawStretched(const QImage& picture, const QRect& target) {
    m_drawn = QImage(size(), QImage::Format_RGB32);
    m_drawn.fill(m_background);
    QPainter painter(&m_drawn);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture, picture.rect());
    update();
}

void PictureSurface::SetColours(const QColor& background, const QColor& frame) {
    m_background = background;
    m_frame = frame;
    update();
}

void PictureSurface::Clear() {
    m_drawn = QImage();
    update();
}

void PictureSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_drawn.isNull()) {
        painter.fillRect(rect(), m_background);
    } else {
        painter.drawImage(0, 0, m_drawn);
    }
    painter.setPen(m_frame);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PictureSurface::mousePressEvent(QMouseEvent* event) { event->accept(); }

}  // namespace qtui
