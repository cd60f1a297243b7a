#pragma once
#include <optional>

#include "TextControl.h"
#include "Window.h"
#include "platform/dialogs/Painter.h"

namespace ui {

// What a control is created in: its dialog, or any window of ours in tests.
using ControlParent = Window*;

// The size a bitmap resource is drawn at, at the screen's scale; nothing when there is no such
// picture.
std::optional<ui::Size> BitmapSize(int resource);

// A push button that draws itself entirely (the system's owner-drawn button): no text, focus
// frame or border of its own; the dialog's background shows where it draws nothing. Clicks are
// ordinary commands; it takes the keyboard focus.
class DrawnButton : public Window {
public:
    explicit DrawnButton(ControlParent parent = nullptr);

    ui::Size ClientSize() const;
    void Resize(ui::Size size);
    bool IsPressed() const;
    bool IsEnabled() const;
    void Invalidate();

    bool OnReflected(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;

protected:
    virtual void OnPaint(ui::Painter& painter) = 0;
    // The mouse moved over the button; it left the button.
    virtual void OnMouseMove() {}
    virtual void OnMouseLeave() {}

    bool OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;

private:
    bool m_tracking = false;
};

// A label that draws itself straight onto its dialog's surface and lets clicks through to it.
// The dialog's set-text and get-text by id reach its text.
class DrawnLabel : public Window, public TextControl {
public:
    explicit DrawnLabel(ControlParent parent = nullptr);

    ui::Size ClientSize() const;
    void Invalidate();
    // Repaints the dialog's surface under the label.
    void InvalidateBackground();

    bool OnReflected(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;

protected:
    virtual void OnPaint(ui::Painter& painter) = 0;
};

}  // namespace ui
