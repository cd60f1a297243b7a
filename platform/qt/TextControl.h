#pragma once
#include <QString>

#include <string>
#include <string_view>

class QWidget;

namespace ui {

// A control of ours that keeps its own window text (a transparent label, a link). The dialog's
// set-text and get-text by id, and Attach carrying a template's text over, reach it through
// this interface.
class TextControl {
public:
    virtual ~TextControl() = default;
    virtual void SetWindowText(std::u16string_view text) = 0;
    virtual std::u16string GetWindowText() const = 0;
};

// The window text of any control: a label's, a button's, an edit's, a TextControl's; other
// widgets keep it as their (never shown) window title, as every Windows window
// has a text. Always plain text. A null control reads "" and ignores the set.
QString TextOf(const QWidget* control);
void SetTextOf(QWidget* control, const QString& text);

}  // namespace ui
