#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/DrawnControls.h"

// How a transparent label lays out its text, from its label style bits.
ui::TextFormat TextFlagsOf(std::uint32_t style);

// A text label that draws only its text (always plain text), so the dialog's background shows
// through. Also attached to read-only edit fields, which it then draws the same way; attached
// there it takes the field's focus policy, so it can hold the keyboard focus. The dialog's
// set-text and get-text by id reach it.
class CTranspStatic : public ui::DrawnLabel {
public:
    // colourMode 1 draws grey text (0x82 each), 2 white; anything else the standard colour.
    explicit CTranspStatic(int colourMode, ui::ControlParent parent = nullptr);

    // The label style bits of the template item it is attached to.
    void SetStyle(std::uint32_t style);

    // Erases the old text from the parent's background before the new one is drawn.
    void SetWindowText(std::u16string_view text) override;
    std::u16string GetWindowText() const override { return m_text; }
    const std::u16string& WindowText() const { return m_text; }
    int ColourMode() const { return m_colourMode; }

protected:
    void OnPaint(ui::Painter& painter) override;

private:
    int m_colourMode;
    std::uint32_t m_style = 0;
    std::u16string m_text;
};
