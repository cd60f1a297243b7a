/*
 * Wraps the system list box, which keeps the items and the selection, while the drawing is done
 * here. The item methods are single messages to the control and pass on its answers, with LB_ERR
 * for failure. SetColours stores a palette and its background brush, which OnReflected uses for
 * the items and the empty area and OnMessage uses for the frame. Without a palette the system
 * colours apply.
 */
#include "ListBox.h"

#include "Win32.h"

namespace ui {

ListBox::ListBox(std::uint32_t style, Window* parent) : m_style(style) {
    CreateChild(L"LISTBOX",
                LBS_HASSTRINGS | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP |
                    (style & (LBS_NOTIFY | LBS_SORT)),
                parent);
}

ListBox::~ListBox() {
    if (m_background) DeleteObject(static_cast<HBRUSH>(m_background));
}

// Returns the index the item got, which in a sorted list need not be the last. The temporary wide
// string lives until SendMessageW has returned, and LBS_HASSTRINGS makes the list keep its own
// copy.
int ListBox::AddString(std::u16string_view text) {
    return static_cast<int>(SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideString(text).c_str())));
}

// The search begins after startAfter and wraps round to the top; -1 searches from the first item.
// Case is ignored.
int ListBox::FindString(int startAfter, std::u16string_view prefix) const {
    return static_cast<int>(SendMessageW(Handle(), LB_FINDSTRING, static_cast<WPARAM>(startAfter),
                                         reinterpret_cast<LPARAM>(WideString(prefix).c_str())));
}

int ListBox::FindStringExact(int startAfter, std::u16string_view text) const {
    return static_cast<int>(SendMessageW(Handle(), LB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter),
                                         reinterpret_cast<LPARAM>(WideString(text).c_str())));
}

// An index of -1 clears the selection, and the list then answers LB_ERR although nothing failed.
int ListBox::SetCurSel(int index) {
    return static_cast<int>(SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

int ListBox::GetCurSel() const { return static_cast<int>(SendMessageW(Handle(), LB_GETCURSEL, 0, 0)); }

// The result is the number of items left; the items after the deleted one move down by one index.
int ListBox::DeleteString(int index) {
    return static_cast<int>(SendMessageW(Handle(), LB_DELETESTRING, static_cast<WPARAM>(index), 0));
}

int ListBox::GetCount() const { return static_cast<int>(SendMessageW(Handle(), LB_GETCOUNT, 0, 0)); }

// A bad index gives an empty text, the same as an item whose text is empty.
std::u16string ListBox::GetText(int index) const {
    const LRESULT length = SendMessageW(Handle(), LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR) return {};
    // LB_GETTEXT also writes a terminating zero that the length leaves out: "abc" has length 3 and
    // needs 4 units.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        SendMessageW(Handle(), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    return copied == LB_ERR ? std::u16string{} : TextOfWide(text.data(), static_cast<std::size_t>(copied));
}

void ListBox::ResetContent() { SendMessageW(Handle(), LB_RESETCONTENT, 0, 0); }

void ListBox::SetColours(const Colours& colours) {
    m_colours = colours;
    // The list is given this brush whenever it asks for its background, so the replacement has to
    // be in place before the repaint below.
    if (m_background) DeleteObject(static_cast<HBRUSH>(m_background));
    m_background = CreateSolidBrush(ColourRef(colours.background));
    // Nothing moves or changes size; SWP_FRAMECHANGED makes the system recalculate the frame.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    Invalidate();
}

void ListBox::Invalidate() { RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME); }

// It needs only the dialog, so the height can be had before a list exists. A font 13 pixels high
// gives 15.
unsigned ListBox::ItemHeightIn(WindowHandle dialog) {
    const HDC context = GetDC(dialog);
    const HGDIOBJ old = SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(context, &metrics);
    SelectObject(context, old);
    ReleaseDC(dialog, context);
    return static_cast<unsigned>(metrics.tmHeight + 2);
}

bool ListBox::OnReflected(unsigned message, std::uintptr_t, std::intptr_t lParam, std::intptr_t& result) {
    // This brush fills the part of the list below the last item, which no WM_DRAWITEM covers.
    if (message == WM_CTLCOLORLISTBOX && m_background) {
        result = reinterpret_cast<LRESULT>(m_background);
        return true;
    }
    if (message != WM_DRAWITEM) return false;
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const bool enabled = IsWindowEnabled(Handle()) != FALSE;
    COLORREF background = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    // Being disabled outranks being selected for the text colour, while the background still shows
    // the selection.
    COLORREF text = GetSysColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    if (m_colours) {
        background = ColourRef(selected ? m_colours->selection : m_colours->background);
        text = ColourRef(!enabled ? m_colours->disabledText : selected ? m_colours->selectedText : m_colours->text);
    }
    SetBkColor(item.hDC, background);
    // With ETO_OPAQUE and no text, this fills the rectangle with the background colour without
    // needing a brush.
    ExtTextOutW(item.hDC, 0, 0, ETO_OPAQUE, &item.rcItem, nullptr, 0, nullptr);
    // An item of -1 is sent when an empty list has the focus; there is no text to fetch then.
    if (item.itemID != static_cast<UINT>(-1)) {
        const std::wstring shown = WideString(GetText(static_cast<int>(item.itemID)));
        RECT area = item.rcItem;
        area.left += 2;
        SetTextColor(item.hDC, text);
        SetBkMode(item.hDC, TRANSPARENT);
        DrawTextW(item.hDC, shown.c_str(), static_cast<int>(shown.size()), &area,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    result = TRUE;
    return true;
}

bool ListBox::OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
    if (message != WM_NCPAINT || !m_colours) return false;
    // The frame in the list's own colour, over the system's.
    result = CallDefault(message, wParam, lParam);
    const HDC context = GetWindowDC(Handle());
    RECT frame{};
    GetWindowRect(Handle(), &frame);
    // The window's context starts at its own corner, so a screen rectangle of (100, 50, 300, 250)
    // becomes (0, 0, 200, 200).
    OffsetRect(&frame, -frame.left, -frame.top);
    const HBRUSH brush = CreateSolidBrush(ColourRef(m_colours->frame));
    FrameRect(context, &frame, brush);
    DeleteObject(brush);
    ReleaseDC(Handle(), context);
    return true;
}

}  // namespace ui
