#pragma once
#include <QAbstractButton>
#include <QWidget>

#include <optional>

#include "TextControl.h"
#include "platform/dialogs/Painter.h"

namespace ui {

// What a control is created in: the dialog, or any window in tests.
using ControlParent = QWidget*;

// The size of a bitmap resource; nothing when there is no such picture.
std::optional<ui::Size> BitmapSize(int resource);

// A push button that draws itself entirely (an owner-drawn button): no text, focus frame or
// border of its own. Clicks are ordinary commands; it takes the keyboard focus.
class DrawnButton : public QAbstractButton {
public:
    explicit DrawnButton(ControlParent parent = nullptr);

    ui::Size ClientSize() const { return {width(), height()}; }
    void Resize(ui::Size size) { resize(size.width, size.height); }
    bool IsPressed() const { return isDown(); }
    bool IsEnabled() const { return isEnabled(); }
    void Invalidate() { update(); }

protected:
    virtual void OnPaint(ui::Painter& painter) = 0;
    // The mouse moved over the button; it left the button.
    virtual void OnMouseMove() {}
    virtual void OnMouseLeave() {}

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
};

// A label that draws itself straight onto its dialog's surface and lets clicks through to it.
// The dialog's set-text and get-text by id reach its text.
class DrawnLabel : public QWidget, public TextControl {
public:
    explicit DrawnLabel(ControlParent parent = nullptr);

    ui::Size ClientSize() const { return {width(), height()}; }
    void Invalidate() { update(); }
    // Repaints the dialog's surface under the label, so an old text is wiped before a new one
    // is drawn.
    void InvalidateBackground();

protected:
    virtual void OnPaint(ui::Painter& painter) = 0;

    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
