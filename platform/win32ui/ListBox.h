#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Window.h"

namespace ui {

constexpr int LB_ERR = -1;

// A single-selection list box of plain texts, the system's own, drawn by us in its colours.
// A notifying one (LBS_NOTIFY) tells its dialog of every selection the user makes (a click, the
// arrow keys) as command (id, LBN_SELCHANGE); changes made by code are never told.
class ListBox : public Window {
public:
    // style: LBS_* bits of the template (LBS_SORT keeps items sorted, case-insensitively).
    explicit ListBox(std::uint32_t style = 0, Window* parent = nullptr);
    ~ListBox() override;

    std::uint32_t Style() const { return m_style; }
    int AddString(std::u16string_view text);
    int FindString(int startAfter, std::u16string_view prefix) const;
    int FindStringExact(int startAfter, std::u16string_view text) const;
    int SetCurSel(int index);
    int GetCurSel() const;
    int DeleteString(int index);
    int GetCount() const;
    std::u16string GetText(int index) const;
    void ResetContent();
    // The list's colours, for a list on a dark dialog: its background, text and frame, the
    // selected item's background and text, and the text while the list is disabled.
    struct Colours {
        ui::Colour background, text, frame, selection, selectedText, disabledText;
    };
    void SetColours(const Colours& colours);
    void Invalidate();

    // The height of one item in the font of a dialog.
    static unsigned ItemHeightIn(WindowHandle dialog);

    bool OnReflected(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;

protected:
    bool OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;

private:
    std::uint32_t m_style;
    std::optional<Colours> m_colours;
    void* m_background = nullptr;  // the brush of the background colour
};

}  // namespace ui
