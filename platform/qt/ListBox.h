#pragma once
#include <QListWidget>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dialogs/Geometry.h"

namespace ui {

constexpr int LB_ERR = -1;

// A single-selection list box with the Windows list box's operations. Items are plain text.
//
// Notification contract: UserSelectionChange is emitted at the release of every left click of
// the user that began on an item, also on the item that is already selected, and on every
// selection move by the arrow keys; never for changes made by code (AddString, SetCurSel,
// DeleteString, ResetContent), nor for a click below the last item.
// A dialog forwards it as command (id, LBN_SELCHANGE) when the style has LBS_NOTIFY.
class ListBox : public QListWidget {
    Q_OBJECT
public:
    // style: LBS_* bits of the template (LBS_SORT keeps items sorted, case-insensitively).
    explicit ListBox(std::uint32_t style = 0, QWidget* parent = nullptr);

    std::uint32_t Style() const { return m_style; }
    // The index the text was inserted at: its sorted place with LBS_SORT (after equal
    // texts), otherwise the end.
    int AddString(std::u16string_view text);
    // The first item after startAfter (-1: from the top), wrapping round, whose text begins
    // with prefix (FindString) or equals text (FindStringExact), case-insensitively; LB_ERR
    // when there is none.
    int FindString(int startAfter, std::u16string_view prefix) const;
    int FindStringExact(int startAfter, std::u16string_view text) const;
    // Selects index; -1 or an index out of range clears the selection. Returns LB_ERR when
    // nothing is selected afterwards (also for -1), else index.
    int SetCurSel(int index);
    // The selected index, LB_ERR when none.
    int GetCurSel() const;
    // The count left, LB_ERR for an index out of range.
    int DeleteString(int index);
    int GetCount() const { return count(); }
    // "" for an index out of range.
    std::u16string GetText(int index) const;
    void ResetContent();
    // The list's colours, for a list on a dark dialog: its background, text and frame, the
    // selected item's background and text, and the text while the list is disabled.
    struct Colours {
        ui::Colour background, text, frame, selection, selectedText, disabledText;
    };
    void SetColours(const Colours& colours);
    void Invalidate() { update(); }

signals:
    void UserSelectionChange();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::uint32_t m_style;
    bool m_clickOnItem = false;
};

}  // namespace ui
