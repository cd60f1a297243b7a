#pragma once
#include <string>
#include <string_view>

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

}  // namespace ui
