/*
 * Gives a Qt list the index-based calls of a Windows list box, with LB_ERR for no match or no
 * selection. Items are added, searched, selected and deleted by row. UserSelectionChange comes
 * only from the mouse and key handlers, so a selection made by SetCurSel is silent.
 */
#include "ListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

#include "Convert.h"
#include "platform/dialogs/DialogTemplate.h"

namespace ui {

ListBox::ListBox(std::uint32_t style, QWidget* parent) : QListWidget(parent), m_style(style) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Only a vertical scroll bar, as the templates have it: a long text ends in "…".
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
}

// Returns the row the text landed in, which a sorted list chooses itself: adding "b" to "a", "B",
// "c" passes the first two and gives 2. Rows from there on move down by one, so indexes kept by a
// caller go stale.
int ListBox::AddString(std::u16string_view added) {
    const QString text = ToQt(added);
    int index = count();
    if (m_style & ui::LBS_SORT) {
        // After equal texts, so items added in order keep it.
        index = 0;
        while (index < count() && QString::compare(item(index)->text(), text, Qt::CaseInsensitive) <= 0) ++index;
    }
    insertItem(index, text);
    return index;
}

int ListBox::FindString(int startAfter, std::u16string_view searched) const {
    const QString prefix = ToQt(searched);
    const int n = count();
    for (int step = 1; step <= n; ++step) {
        // The search starts after startAfter, wraps round and tests that row last: with 3 items, 1
        // gives the order 2, 0, 1, and any negative start gives 0, 1, 2. An empty list never
        // enters the loop, so there is no division by zero.
        const int index = ((startAfter < 0 ? -1 : startAfter) + step) % n;
        if (item(index)->text().startsWith(prefix, Qt::CaseInsensitive)) return index;
    }
    return LB_ERR;
}

int ListBox::FindStringExact(int startAfter, std::u16string_view searched) const {
    const QString text = ToQt(searched);
    const int n = count();
    for (int step = 1; step <= n; ++step) {
        const int index = ((startAfter < 0 ? -1 : startAfter) + step) % n;
        if (QString::compare(item(index)->text(), text, Qt::CaseInsensitive) == 0) return index;
    }
    return LB_ERR;
}

int ListBox::SetCurSel(int index) {
    if (index < 0 || index >= count()) {
        clearSelection();
        // Clearing the selection alone would leave a current row behind, from which the arrow keys
        // would go on.
        setCurrentRow(-1);
        return LB_ERR;
    }
    setCurrentRow(index);
    return index;
}

int ListBox::GetCurSel() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? LB_ERR : row(selected.front());
}

int ListBox::DeleteString(int index) {
    if (index < 0 || index >= count()) return LB_ERR;
    // takeItem only detaches the item and passes its ownership to the caller, so it must be
    // deleted here.
    delete takeItem(index);
    return count();
}

std::u16string ListBox::GetText(int index) const {
    const QListWidgetItem* found = item(index);
    return found ? FromQt(found->text()) : std::u16string();
}

void ListBox::SetColours(const Colours& colours) {
    const auto hex = [](ui::Colour colour) { return ToQt(colour).name(); };
    setStyleSheet(QStringLiteral("QListWidget { background: %1; color: %2; border: 1px solid %3; }"
                                 "QListWidget::item { padding: 2px 3px; }"
                                 "QListWidget::item:selected { background: %4; color: %5; }"
                                 "QListWidget:disabled { color: %6; }")
                      .arg(hex(colours.background), hex(colours.text), hex(colours.frame), hex(colours.selection),
                           hex(colours.selectedText), hex(colours.disabledText)));
}

void ListBox::ResetContent() { clear(); }

void ListBox::mousePressEvent(QMouseEvent* event) {
    // A press on the empty area below the items leaves the flag false, so its release notifies
    // nobody.
    m_clickOnItem = event->button() == Qt::LeftButton && itemAt(event->position().toPoint());
    QListWidget::mousePressEvent(event);
}

void ListBox::mouseReleaseEvent(QMouseEvent* event) {
    // The base class finishes first, so a receiver of the signal reads the final selection.
    QListWidget::mouseReleaseEvent(event);
    // Qt signals nothing for a click on the selected item; the Windows list box notifies at
    // the end of every click that began on an item.
    if (event->button() != Qt::LeftButton || !std::exchange(m_clickOnItem, false)) return;
    emit UserSelectionChange();
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    const int before = GetCurSel();
    QListWidget::keyPressEvent(event);
    // A key that leaves the selection where it was, such as Up on the first row, sends nothing.
    if (GetCurSel() != before && GetCurSel() != LB_ERR) emit UserSelectionChange();
}

}  // namespace ui
