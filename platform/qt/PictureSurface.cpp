/*
 * Keeps the last picture drawn as an image of the widget's size and repaints from it. Drawing
 * replaces that image and clearing drops it, each followed by a request to repaint; paintEvent
 * then copies it to the window, or fills with the background when there is none, and puts the
 * frame on top.
 */
#include "PictureSurface.h"

#include <QMouseEvent>
#include <QPainter>

#include "Convert.h"

namespace ui {

PictureSurface::PictureSurface(QWidget* parent) : QWidget(parent) {}

void PictureSurface::DrawStretched(const QImage& picture, const QRect& target) {
    // A fresh image each time, so the part outside target shows the background and nothing of the
    // previous picture.
    m_drawn = QImage(size(), QImage::Format_RGB32);
    m_drawn.fill(m_background);
    QPainter painter(&m_drawn);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture, picture.rect());
    update();
}

bool PictureSurface::DrawPictureFile(const std::filesystem::path& file, ui::Rect target) {
    const QImage picture(QString::fromStdU16String(file.u16string()));
    if (picture.isNull()) return false;
    DrawStretched(picture, ToQt(target));
    return true;
}

void PictureSurface::SetColours(ui::Colour background, ui::Colour frame) {
    m_background = ToQt(background);
    m_frame = ToQt(frame);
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
    // An outline drawn with a thin pen reaches one pixel past the rectangle's size, so a width of
    // 100 is passed as 99 to keep the right and bottom edges inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PictureSurface::mousePressEvent(QMouseEvent* event) { event->accept(); }

}  // namespace ui
