/*
 * Lets controls draw themselves through a toolkit-neutral painter carried out by Qt. On a paint
 * event a button or label builds a short-lived QtPainter on itself and passes it to its subclass's
 * OnPaint, which draws bitmaps by resource number and formatted text. The button also turns Qt's
 * move and leave events into hooks, so a subclass can follow hovering.
 */
#include "DrawnControls.h"

#include <QEvent>
#include <QPainter>

#include "Bitmaps.h"
#include "Convert.h"

namespace ui {
namespace {

// The layer's painter over a QPainter on a widget, whose font and palette it uses.
class QtPainter : public ui::Painter {
public:
    explicit QtPainter(QWidget& widget) : m_widget(widget), m_painter(&widget) {}

    void DrawBitmap(int resource, ui::Point at, ui::Rect source) override {
        const QPixmap picture = LoadBitmapResource(resource);
        // A resource that does not load gives a null pixmap and draws nothing.
        if (!picture.isNull()) m_painter.drawPixmap(ToQt(at), picture, ToQt(source));
    }

    void DrawText(ui::Rect area, std::u16string_view text, const ui::TextFormat& format,
                  std::optional<ui::Colour> colour) override {
        m_painter.setFont(m_widget.font());
        m_painter.setPen(colour ? ToQt(*colour) : m_widget.palette().color(QPalette::WindowText));
        int flags = format.horizontal == ui::Align::Centre  ? Qt::AlignHCenter
                    : format.horizontal == ui::Align::Right ? Qt::AlignRight
                                                            : Qt::AlignLeft;
        flags |= format.singleLineCentred ? (Qt::AlignVCenter | Qt::TextSingleLine) : Qt::AlignTop;
        if (format.wordBreak) flags |= Qt::TextWordWrap;
        // Unless noPrefix is set, an ampersand marks a mnemonic: "&Open" is drawn as Open with the
        // O underlined.
        if (!format.noPrefix) flags |= Qt::TextShowMnemonic;
        QString shown = ToQt(text);
        if (format.elide != ui::Elide::None)
            shown = m_painter.fontMetrics().elidedText(
                shown, format.elide == ui::Elide::Middle ? Qt::ElideMiddle : Qt::ElideRight, area.width);
        m_painter.drawText(ToQt(area), flags, shown);
    }

private:
    QWidget& m_widget;
    QPainter m_painter;
};

}  // namespace

std::optional<ui::Size> BitmapSize(int resource) {
    const QPixmap picture = LoadBitmapResource(resource);
    if (picture.isNull()) return std::nullopt;
    return FromQt(picture.size());
}

DrawnButton::DrawnButton(ControlParent parent) : QAbstractButton(parent) {
    // Without tracking, Qt sends moves only while a mouse button is held, and OnMouseMove would
    // miss plain hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void DrawnButton::paintEvent(QPaintEvent*) {
    QtPainter painter(*this);
    OnPaint(painter);
}

void DrawnButton::mouseMoveEvent(QMouseEvent* event) {
    OnMouseMove();
    QAbstractButton::mouseMoveEvent(event);
}

bool DrawnButton::event(QEvent* event) {
    if (event->type() == QEvent::Leave) OnMouseLeave();
    return QAbstractButton::event(event);
}

DrawnLabel::DrawnLabel(ControlParent parent) : QWidget(parent) {
    // Labels let clicks through to the dialog, so the window drags by them too.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DrawnLabel::InvalidateBackground() {
    // geometry() is in the parent's coordinates, which the parent's update() expects; a label
    // without a parent has no surface to repaint.
    if (parentWidget()) parentWidget()->update(geometry());
}

void DrawnLabel::paintEvent(QPaintEvent*) {
    QtPainter painter(*this);
    OnPaint(painter);
}

}  // namespace ui
