/*
 * Builds a dialog window from a template in memory, wraps its controls and turns its messages into
 * handler calls. Create makes the window, and WM_INITDIALOG, handled within that call, ties the
 * object to it before OnInitDialog runs. DoModal then pumps the thread's messages until EndDialog
 * sets a flag. Handlers run inside Guarded, which shows an exception in a box, so none passes
 * through Windows' own frames. A list of modal dialogs kept for each thread lets one dialog end
 * those opened above it.
 */
#include "Dialog.h"

#include <algorithm>
#include <exception>

#include "InMemoryTemplate.h"
#include "LinkCtrl.h"
#include "ListBox.h"
#include "UpDownCtrl.h"
#include "Win32MessageBox.h"
#include "Win32ProgressSink.h"
#include "Win32TimerHost.h"
#include "GdiPainter.h"
#include "Pictures.h"
#include "Win32.h"
#include "platform/profile/Utf16.h"

namespace ui {

namespace {

// Rethrows the exception to learn its type. One that is not a std::exception, or whose text is
// empty, gets the general message at the end.
std::u16string ErrorTextOf(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        const std::string_view what = error.what();
        if (!what.empty()) return text::FromUtf8(what);
    } catch (...) {
    }
    return u"发生了未知错误。";
}

// The dialogs running modally on this thread, oldest first.
std::vector<Dialog*>& ModalDialogs() {
    // Each thread has its own message loops, so the list needs no lock but shows only the calling
    // thread's dialogs.
    thread_local std::vector<Dialog*> dialogs;
    return dialogs;
}

}  // namespace

// The dialog procedure: Windows' dialog manager calls it for the dialog's own messages.
class DialogAccess {
public:
    // Creation passes the Dialog as lParam of WM_INITDIALOG, and it is kept in DWLP_USER for later
    // messages. Messages that arrive before that find null there and are left to the dialog
    // manager.
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            auto* dialog = reinterpret_cast<Dialog*>(lParam);
            dialog->Adopt(window);
            // The controls are wrapped first, so that OnInitDialog can already find them by id.
            dialog->CreateControls();
            bool focusByDefault = true;
            // If OnInitDialog throws, the default stays and Windows places the focus itself.
            dialog->Guarded([&] { focusByDefault = dialog->OnInitDialog(); });
            return focusByDefault ? TRUE : FALSE;
        }
        auto* dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
        if (!dialog) return FALSE;
        LRESULT result = 0;
        if (!dialog->Handle() || !Handle(*dialog, message, wParam, lParam, result)) return FALSE;
        switch (message) {
        // For the colour messages the dialog manager takes the brush from the procedure's return
        // value itself; other results travel through DWLP_MSGRESULT.
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX: return static_cast<INT_PTR>(result);
        default: break;
        }
        SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
        return TRUE;
    }

private:
    // Returns true when the message is dealt with and result holds its answer. False leaves it to
    // the dialog manager's default handling.
    static bool Handle(Dialog& dialog, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        switch (message) {
        case WM_COMMAND:
            dialog.SendCommand(LOWORD(wParam), HIWORD(wParam));
            return true;
        case WM_CLOSE:
            // With a desktop message handler set, the close leaves the switch and reaches that
            // handler below instead of becoming IDCANCEL.
            if (dialog.m_desktopMessages) break;
            // The close command, as the system's close button gives.
            dialog.SendCommand(IDCANCEL);
            return true;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code != UDN_DELTAPOS) return false;
            const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
            // The handler's result goes back to the up-down control: 0 lets the change happen,
            // anything else stops it.
            result = dialog.DispatchDeltaPos(static_cast<int>(header->idFrom), {change->iPos, change->iDelta});
            return true;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            Window* control = Window::FromHandle(item->hwndItem);
            // An owner-drawn control paints itself: the message goes back to the wrapper of the
            // window that sent it.
            return control && control->OnReflected(message, wParam, lParam, result);
        }
        case WM_MEASUREITEM: {
            // List items are one line of the dialog's font high.
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (item->CtlType != ODT_LISTBOX) return false;
            item->itemHeight = ListBox::ItemHeightIn(dialog.Handle());
            result = TRUE;
            return true;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX: return ControlColour(dialog, message, wParam, lParam, result);
        case WM_ERASEBKGND: {
            const Picture* picture = BitmapResource(dialog.m_background);
            // Without a picture the default erase fills the background.
            if (!picture) return false;
            RECT client{};
            GetClientRect(dialog.Handle(), &client);
            StretchPicture(reinterpret_cast<HDC>(wParam), picture->Bitmap(), picture->Extent(),
                           {0, 0, client.right, client.bottom});
            result = TRUE;
            return true;
        }
        case WM_NCHITTEST: {
            // Screen coordinates are negative on a monitor left of or above the primary one. The
            // cast to short keeps the sign: a low word of 65526 means -10.
            POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ScreenToClient(dialog.Handle(), &point);
            HitArea area = HitArea::Client;
            dialog.Guarded([&] { area = dialog.OnNcHitTest({point.x, point.y}); });
            if (area != HitArea::Caption) return false;
            // Calling the point a caption lets the system drag the window from there, though it
            // lies in the client area.
            result = HTCAPTION;
            return true;
        }
        case WM_MBUTTONDOWN: {
            // Unlike the hit test, this message already carries client coordinates.
            const Point point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            dialog.Guarded([&] { dialog.OnMButtonDown(point); });
            return true;
        }
        case WM_ACTIVATE:
            // Keeps the focused control for HasFocus to answer with while another window is
            // active. False lets the dialog manager do its own part.
            if (LOWORD(wParam) == WA_INACTIVE) dialog.m_focus = GetFocus();
            return false;
        default: break;
        }
        // The private messages from WM_USER to 0x7FFF, and the close passed over above, go to the
        // handler if there is one. Should it throw, the result stays 0.
        if ((message == WM_CLOSE || (message >= WM_USER && message <= 0x7FFF)) && dialog.m_desktopMessages) {
            dialog.Guarded([&] { result = static_cast<LRESULT>(dialog.m_desktopMessages(message, wParam, lParam)); });
            return true;
        }
        return false;
    }

    // Chooses text colour and background brush for a control about to paint. The control's own
    // wrapper is asked first, and only static controls consult OnCtlColor.
    static bool ControlColour(Dialog& dialog, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        const auto control = reinterpret_cast<HWND>(lParam);
        if (Window* own = Window::FromHandle(control); own && own->OnReflected(message, wParam, lParam, result))
            return true;
        const auto kind = dialog.KindOf(control);
        if (!kind) return false;
        const HDC context = reinterpret_cast<HDC>(wParam);
        ControlColours colours;
        if (*kind == ControlKind::Static) dialog.Guarded([&] { colours = dialog.OnCtlColor(*kind); });
        // Check and radio buttons show the dialog's picture around their box.
        if ((*kind == ControlKind::CheckBox || *kind == ControlKind::RadioButton) && dialog.m_background)
            colours.transparent = true;
        if (!colours.transparent && !colours.text) return false;
        if (colours.text) SetTextColor(context, ColourRef(*colours.text));
        if (!colours.transparent) {
            // Handling the message replaces the system's brush, so even when only the text colour
            // was asked for, the usual face colour has to be supplied.
            SetBkColor(context, GetSysColor(COLOR_BTNFACE));
            result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
            return true;
        }
        SetBkMode(context, TRANSPARENT);
        // A hollow brush paints nothing, so the dialog's surface shows through. Old text is not
        // erased either, which is why the setters redraw the dialog beneath a control.
        result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        return true;
    }
};

// A timer host passed in is borrowed and must outlive the dialog. Without one the dialog makes its
// own, whose ticks come back through DispatchTimer.
Dialog::Dialog(ui::DialogTemplate dialogTemplate, ports::MessageBox& boxes, ports::TimerHost* timers)
    : m_template(std::move(dialogTemplate)), m_boxes(boxes), m_timers(timers) {
    if (!m_timers) {
        m_ownTimers = std::make_unique<Win32TimerHost>([this](int id) { DispatchTimer(id); });
        m_timers = m_ownTimers.get();
    }
}

// The order matters: controls go while their parent window still stands, and the fonts go last,
// when no control of the window can be drawing with them.
Dialog::~Dialog() {
    if (m_modal) std::erase(ModalDialogs(), this);
    m_controls.clear();
    if (const HWND window = Handle()) {
        // DestroyWindow sends messages before it returns. With the pointer cleared, the procedure
        // ignores them instead of calling into a half-destroyed object.
        SetWindowLongPtrW(window, DWLP_USER, 0);
        Unbind();
        DestroyWindow(window);
    }
    for (HFONT font : m_fonts) DeleteObject(font);
}

// Makes the window once; later calls return at once, even after a failure, since the flag is set
// first.
void Dialog::Create() {
    if (m_created) return;
    m_created = true;
    static const bool controlsRegistered = [] {
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
        return InitCommonControlsEx(&classes) != FALSE;
    }();
    (void)controlsRegistered;
    const std::vector<std::uint16_t> words = InMemoryTemplate(m_template);
    // WM_INITDIALOG is sent before this call returns, so the handle is already adopted and
    // OnInitDialog has run. The check below therefore looks at Handle() instead of the return
    // value.
    CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(words.data()),
                               m_owner ? m_owner->Handle() : nullptr, &DialogAccess::Procedure,
                               reinterpret_cast<LPARAM>(this));
    if (!Handle()) throw std::runtime_error("对话框无法创建。");
}

// Pairs template entries with child windows purely by order, as the dialog manager creates
// controls in the order of its template. InMemoryTemplate must therefore write them in the order
// of m_template.controls.
void Dialog::CreateControls() {
    HWND control = GetWindow(Handle(), GW_CHILD);
    for (const ControlTemplate& item : m_template.controls) {
        if (!control) break;
        auto wrapped = std::make_unique<Window>();
        wrapped->Adopt(control);
        // The next sibling is fetched before any Attach below, which may alter the chain of
        // children.
        control = GetWindow(control, GW_HWNDNEXT);
        // Where entries share an id, only the last one stays reachable through the map.
        m_controls[item.id] = std::move(wrapped);
        if (item.kind == ControlKind::ListBox) Attach<ListBox>(item.id, item.style);
        else if (item.kind == ControlKind::Link) Attach<LinkCtrl>(item.id);
        else if (item.kind == ControlKind::UpDown) Attach<UpDownCtrl>(item.id);
    }
}

// Puts another window in a control's place, carrying over position, tab order, id, font, text,
// visibility, focus and the enabled state. If either side has no window, the new wrapper is just
// stored.
void Dialog::Replace(int id, std::unique_ptr<Window> control) {
    const HWND added = control->Handle();
    auto& slot = m_controls[id];
    if (slot && slot->Handle() && added) {
        const HWND previous = slot->Handle();
        RECT place{};
        GetWindowRect(previous, &place);
        // GetWindowRect gives screen coordinates, but a child is placed in its parent's. The
        // rectangle is converted as two points.
        MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&place), 2);
        const LONG_PTR previousStyle = GetWindowLongPtrW(previous, GWL_STYLE);
        // WS_DISABLED is cleared first, so that the old control alone decides whether the new one
        // is enabled.
        LONG_PTR style = GetWindowLongPtrW(added, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_DISABLED);
        style |= previousStyle & (WS_DISABLED | WS_TABSTOP);
        SetWindowLongPtrW(added, GWL_STYLE, style);
        SetWindowLongPtrW(added, GWLP_ID, id);
        SendMessageW(added, WM_SETFONT, SendMessageW(previous, WM_GETFONT, 0, 0), FALSE);
        SetTextOf(control.get(), TextOf(slot.get()));
        // Inserting it right behind the old window keeps its turn in the tab order, which follows
        // the order of the children.
        SetWindowPos(added, previous, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOACTIVATE | SWP_FRAMECHANGED);
        // Asked while the old window still exists; once it is gone, the focus can no longer be
        // traced to it.
        const bool focused = GetFocus() == previous;
        ShowWindow(added, (previousStyle & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
        slot.reset();
        if (focused) SetFocus(added);
    }
    slot = std::move(control);
}

// Shows the dialog and runs a message loop until EndDialog. The window is only hidden afterwards,
// so its controls can still be read until the Dialog is destroyed.
int Dialog::DoModal() {
    Create();
    // OnInitDialog may already have called EndDialog; then the window is never shown.
    if (m_ended) return m_result;
    const HWND owner = m_owner ? m_owner->Handle() : nullptr;
    // An owner already disabled, for example by another modal dialog, must not be enabled when
    // this one ends.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    ShowWindow(Handle(), SW_SHOW);
    m_modal = true;
    ModalDialogs().push_back(this);
    MSG message{};
    while (!m_ended) {
        // The null window takes messages for the whole thread, so its other windows and timers are
        // still served.
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // A quit ends every loop in turn.
            if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
            // A quit counts as cancelling, unless EndDialog has already set a result.
            if (!m_ended) m_result = IDCANCEL;
            break;
        }
        // PreTranslate comes first because IsDialogMessageW consumes keys such as Tab, Enter and
        // Escape. A message taken by either must not be dispatched again.
        if (PreTranslate(&message) || IsDialogMessageW(Handle(), &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    std::erase(ModalDialogs(), this);
    m_modal = false;
    // The owner comes back before this window goes, so it is the one activated.
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    if (Handle()) {
        if (owner && GetActiveWindow() == Handle()) SetActiveWindow(owner);
        ShowWindow(Handle(), SW_HIDE);
    }
    return m_result;
}

// Only records the result: DoModal leaves its loop once the current handler has returned, so code
// after this call still runs.
void Dialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    // Wakes the loop, which may be waiting for a message.
    if (Handle()) PostMessageW(Handle(), WM_NULL, 0, 0);
}

// Expects raw to point to an MSG. Of the messages for this dialog and its children,
// PreTranslateMessage sees just key presses, mouse moves and the left button.
bool Dialog::PreTranslate(const void* raw) {
    const auto& message = *static_cast<const MSG*>(raw);
    if (message.hwnd != Handle() && !IsChild(Handle(), message.hwnd)) return false;
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: break;
    default: return false;
    }
    const Msg seen{message.hwnd, message.message, static_cast<std::uint64_t>(message.wParam),
                   static_cast<std::int64_t>(message.lParam)};
    // If the override throws, the message counts as not swallowed and takes its normal way.
    bool swallowed = false;
    Guarded([&] { swallowed = PreTranslateMessage(seen); });
    return swallowed;
}

Window* Dialog::GetDlgItem(int id) const {
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second.get();
}

// Compares the handles the wrappers hold now, so a control put in by Replace keeps the kind its
// template entry names.
std::optional<ControlKind> Dialog::KindOf(WindowHandle control) const {
    for (const ControlTemplate& item : m_template.controls) {
        const Window* window = GetDlgItem(item.id);
        if (window && window->Handle() == control) return item.kind;
    }
    return std::nullopt;
}

void Dialog::SetDlgItemText(int id, std::u16string_view text) {
    Window* control = GetDlgItem(id);
    SetTextOf(control, text);
    // A label drawn onto the surface would keep its old text under the new one.
    if (control && control->Handle() && KindOf(control->Handle()) == ControlKind::Static) {
        RECT area{};
        GetWindowRect(control->Handle(), &area);
        MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&area), 2);
        RedrawWindow(Handle(), &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

std::u16string Dialog::GetDlgItemText(int id) const { return TextOf(GetDlgItem(id)); }

// Does nothing for an id that is neither a check box nor a radio button. BM_SETCHECK sends no
// click, so no command handler runs.
void Dialog::CheckDlgButton(int id, bool checked) {
    const Window* control = GetDlgItem(id);
    const auto kind = control ? KindOf(control->Handle()) : std::nullopt;
    if (kind != ControlKind::CheckBox && kind != ControlKind::RadioButton) return;
    // The radio buttons of the whole dialog form one group: checking one clears the rest, whatever
    // group styles the template has.
    if (kind == ControlKind::RadioButton && checked)
        for (const ControlTemplate& item : m_template.controls)
            if (item.kind == ControlKind::RadioButton && item.id != id)
                if (const Window* other = GetDlgItem(item.id))
                    SendMessageW(other->Handle(), BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageW(control->Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Dialog::IsDlgButtonChecked(int id) const {
    const Window* control = GetDlgItem(id);
    const auto kind = control ? KindOf(control->Handle()) : std::nullopt;
    if (kind != ControlKind::CheckBox && kind != ControlKind::RadioButton) return false;
    return SendMessageW(control->Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Dialog::ShowItem(int id, bool shown) {
    const Window* control = GetDlgItem(id);
    if (!control || !control->Handle()) return;
    RECT area{};
    GetWindowRect(control->Handle(), &area);
    // The rectangle is redrawn on the dialog itself, so that the background is restored where a
    // control disappears.
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&area), 2);
    ShowWindow(control->Handle(), shown ? SW_SHOWNA : SW_HIDE);
    RedrawWindow(Handle(), &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Dialog::EnableItem(int id, bool enabled) {
    if (const Window* control = GetDlgItem(id); control && control->Handle())
        EnableWindow(control->Handle(), enabled ? TRUE : FALSE);
}

void Dialog::GotoDlgCtrl(int id) {
    const Window* control = GetDlgItem(id);
    if (!control || !control->Handle()) return;
    // Remembered as well, so that HasFocus names this control even while the dialog is not active.
    m_focus = control->Handle();
    // Unlike a bare SetFocus, WM_NEXTDLGCTL also moves the default button's border. TRUE says that
    // wParam is a window handle.
    SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->Handle()), TRUE);
}

bool Dialog::HasFocus(int id) const {
    const Window* control = GetDlgItem(id);
    if (!control || !control->Handle()) return false;
    const HWND focus = GetFocus();
    // The real focus decides while it lies within this dialog. When it is elsewhere, the control
    // last remembered is taken, as it was on deactivation or after GotoDlgCtrl.
    if (focus && (focus == Handle() || IsChild(Handle(), focus))) return focus == control->Handle();
    return m_focus == control->Handle();
}

// Keeps the pointer, so the owner must outlive its use here. An existing window is given the new
// owner at once.
void Dialog::SetOwner(Window* owner) {
    m_owner = owner;
    if (Handle()) SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner ? owner->Handle() : nullptr));
}

void Dialog::CenterWindow() {
    RECT area{};
    // Centres over the owner, or over the work area, which leaves out the taskbar, when there is
    // no owner window.
    if (m_owner && m_owner->Handle()) GetWindowRect(m_owner->Handle(), &area);
    else SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT frame{};
    GetWindowRect(Handle(), &frame);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // With an area from 100 to 900 and a width of 300, the left edge is (100 + 900 - 300) / 2 =
    // 350.
    SetWindowPos(Handle(), nullptr, (area.left + area.right - width) / 2, (area.top + area.bottom - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Dialog::Minimize() { ShowWindow(Handle(), SW_MINIMIZE); }

void Dialog::SetWindowText(std::u16string_view title) { SetWindowTextW(Handle(), WideString(title).c_str()); }

void Dialog::SetIcon(int resource) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    for (const auto& [kind, metric] : {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
        const int size = GetSystemMetrics(metric);
        // Icons loaded with LR_SHARED belong to the system and must not be destroyed here.
        const HANDLE icon = LoadImageW(instance, MAKEINTRESOURCEW(resource), IMAGE_ICON, size, size, LR_SHARED);
        SendMessageW(Handle(), WM_SETICON, kind, reinterpret_cast<LPARAM>(icon));
    }
}

void Dialog::SetBackgroundPicture(int resource) {
    m_background = resource;
    if (Handle()) Invalidate();
}

void Dialog::Invalidate() { RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN); }

// Ends the modal dialogs opened after this one, newest first. If this dialog is not running
// modally, the search never meets it and all of the thread's modal dialogs end.
void Dialog::EndDialogsAbove() {
    auto& modal = ModalDialogs();
    for (auto it = modal.rbegin(); it != modal.rend() && *it != this; ++it) (*it)->EndDialog(IDCANCEL);
    // Message boxes are the system's dialogs, owned by whatever window was active when they
    // came up (none, for a worker's): every one of this thread closes as its close button
    // closes it.
    struct Search {
        HWND dialog;
        std::vector<HWND> boxes;
    } search{Handle(), {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto& found = *reinterpret_cast<Search*>(data);
            wchar_t className[16]{};
            GetClassNameW(window, className, 16);
            // "#32770" is the system's dialog class, which this program's dialogs can share.
            // Windows with a wrapper are therefore left out, and what remains is taken for a
            // message box.
            if (window != found.dialog && !Window::FromHandle(window) && IsWindowVisible(window) &&
                std::wstring_view(className) == L"#32770")
                found.boxes.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    // Posted, not sent, so each box closes from its own message loop after this call has returned.
    for (HWND box : search.boxes) PostMessageW(box, WM_CLOSE, 0, 0);
}

// Handles the queued close and private messages now, without waiting for the main loop. Each round
// looks for WM_CLOSE first, so a close overtakes private messages posted before it.
void Dialog::DispatchPostedDesktopMessages() {
    if (!Handle()) return;
    MSG message{};
    while (PeekMessageW(&message, Handle(), WM_CLOSE, WM_CLOSE, PM_REMOVE) ||
           PeekMessageW(&message, Handle(), WM_USER, 0x7FFF, PM_REMOVE))
        DispatchMessageW(&message);
}

std::shared_ptr<ports::ProgressSink> Dialog::ProgressSinkOf(int id) const {
    const Window* control = GetDlgItem(id);
    const bool isBar = control && KindOf(control->Handle()) == ControlKind::Progress;
    // A sink comes back in every case; for an id that is no progress bar it is given a null
    // window.
    return std::make_shared<Win32ProgressSink>(isBar ? control->Handle() : nullptr);
}

void Dialog::SetProgress(int id, int percent) {
    if (const Window* control = GetDlgItem(id); control && KindOf(control->Handle()) == ControlKind::Progress)
        SendMessageW(control->Handle(), PBM_SETPOS, static_cast<WPARAM>(percent), 0);
}

void Dialog::SetProgressRange(int id, int lower, int upper) {
    // The 32-bit form of the message takes limits above 65535, which PBM_SETRANGE cannot carry.
    if (const Window* control = GetDlgItem(id); control && KindOf(control->Handle()) == ControlKind::Progress)
        SendMessageW(control->Handle(), PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
}

void Dialog::SetProgressColours(int id, ui::Colour bar, ui::Colour background, ui::Colour) {
    const Window* control = GetDlgItem(id);
    if (!control || KindOf(control->Handle()) != ControlKind::Progress) return;
    SendMessageW(control->Handle(), PBM_SETBARCOLOR, 0, ColourRef(bar));
    SendMessageW(control->Handle(), PBM_SETBKCOLOR, 0, ColourRef(background));
}

// Copies the control's present font and changes only its height.
void Dialog::SetItemFontPixelSize(int id, int pixels) {
    const Window* control = GetDlgItem(id);
    if (!control || !control->Handle()) return;
    LOGFONTW face{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control->Handle(), WM_GETFONT, 0, 0)), sizeof face, &face);
    // A negative height measures the characters and a positive one the whole line cell: 20 pixels
    // become -20.
    face.lfHeight = -pixels;
    const HFONT font = CreateFontIndirectW(&face);
    if (!font) return;
    // The control uses the font without owning it, so it must live until the destructor has
    // destroyed the window. Each call adds one more.
    m_fonts.push_back(font);
    SendMessageW(control->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void Dialog::SetOpacity(std::uint8_t alpha) {
    // The layered style has to be set before the opacity can take effect. An alpha of 255 is
    // opaque and 0 invisible.
    SetWindowLongPtrW(Handle(), GWL_EXSTYLE, GetWindowLongPtrW(Handle(), GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(Handle(), 0, alpha, LWA_ALPHA);
}

std::optional<ui::Size> PrimaryScreenPixels() {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    if (width <= 0 || height <= 0) return std::nullopt;
    return ui::Size{width, height};
}

void Dialog::SetTimer(int id, std::int64_t periodMs) { m_timers->SetTimer(id, periodMs); }

void Dialog::KillTimer(int id) { m_timers->KillTimer(id); }

void Dialog::DispatchTimer(int id) {
    Guarded([this, id] { OnTimer(id); });
}

void Dialog::OnCommand(int id, std::function<void()> handler) { OnCommand(id, BN_CLICKED, std::move(handler)); }

// Registering the same id and code again replaces the earlier handler.
void Dialog::OnCommand(int id, int code, std::function<void()> handler) { m_commands[{id, code}] = std::move(handler); }

void Dialog::OnDeltaPos(int id, std::function<int(const UpDownChange&)> handler) { m_deltaPos[id] = std::move(handler); }

void Dialog::SendCommand(int id) { SendCommand(id, BN_CLICKED); }

// A registered handler wins over OnOK and OnCancel, which serve only as defaults for a click.
// Other notifications without a handler are dropped.
void Dialog::SendCommand(int id, int code) {
    Guarded([this, id, code] {
        auto it = m_commands.find({id, code});
        if (it != m_commands.end()) it->second();
        else if (code != BN_CLICKED) return;
        else if (id == IDOK) OnOK();
        else if (id == IDCANCEL) OnCancel();
    });
}

int Dialog::DispatchDeltaPos(int id, const UpDownChange& change) {
    auto it = m_deltaPos.find(id);
    if (it == m_deltaPos.end()) return 0;
    // A failing handler is shown and keeps the control where it is.
    int result = 1;
    Guarded([&] { result = it->second(change); });
    return result;
}

// Nothing tells the caller that work failed, so each caller presets the value it will use in that
// case.
void Dialog::Guarded(const std::function<void()>& work) {
    // An exception that reaches a command's boundary is reported in a box and the program
    // carries on, as the class library does; nowhere else.
    try {
        work();
    } catch (...) {
        m_boxes.Show(ErrorTextOf(std::current_exception()), ports::MessageBoxButtons::Ok, {});
    }
}

ports::MessageBoxAnswer Dialog::MessageBox(const std::u16string& text, ports::MessageBoxButtons buttons) {
    return m_boxes.Show(text, buttons, {});
}

// Returns 0 for an id the template does not contain, which looks the same as a control with no
// style bits.
std::uint32_t Dialog::TemplateStyleOf(int id) const {
    for (const ControlTemplate& item : m_template.controls)
        if (item.id == id) return item.style;
    return 0;
}

// By default no point acts as a caption, so the client area does not drag the window.
HitArea Dialog::OnNcHitTest(ui::Point) { return HitArea::Client; }

}  // namespace ui
