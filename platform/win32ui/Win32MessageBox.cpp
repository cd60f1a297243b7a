/*
 * Shows system message boxes on the GUI thread, whichever thread asks. A call from that thread
 * goes straight to ShowHere; a worker's call packs its arguments into a Request and sends it to
 * the carrier window, whose procedure runs on the GUI thread, shows the box and writes the answer
 * back. The worker waits in the send, so that thread must be handling messages.
 */
#include "Win32MessageBox.h"

#include "Win32.h"

namespace ui {

namespace {

constexpr UINT kShowBox = WM_APP + 1;
constexpr wchar_t kCarrierClass[] = L"VomicamMessageBoxCarrier";

// Points into the caller's arguments without copying: the sender stays blocked in Show until the
// box has closed.
struct Request {
    const std::u16string* text;
    ports::MessageBoxButtons buttons;
    const std::u16string* caption;
    ports::MessageBoxAnswer answer = ports::MessageBoxAnswer::Ok;
};

ports::MessageBoxAnswer ShowHere(const std::u16string& text, ports::MessageBoxButtons buttons,
                                 const std::u16string& caption) {
    UINT style = MB_OK;
    if (buttons == ports::MessageBoxButtons::OkCancel) style = MB_OKCANCEL;
    if (buttons == ports::MessageBoxButtons::YesNo) style = MB_YESNO;
    const std::wstring shownCaption = caption.empty() ? std::wstring(L"KESTROUI") : WideString(caption);
    // GetActiveWindow knows just the calling thread's windows, one reason to run this on the GUI
    // thread.
    switch (MessageBoxW(GetActiveWindow(), WideString(text).c_str(), shownCaption.c_str(), style)) {
    case IDCANCEL: return ports::MessageBoxAnswer::Cancel;
    case IDYES: return ports::MessageBoxAnswer::Yes;
    case IDNO: return ports::MessageBoxAnswer::No;
    // IDOK lands here, and so does 0, the result when no box could be shown.
    default: break;
    }
    return ports::MessageBoxAnswer::Ok;
}

LRESULT CALLBACK CarrierProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kShowBox) return DefWindowProcW(window, message, wParam, lParam);
    auto& request = *reinterpret_cast<Request*>(lParam);
    request.answer = ShowHere(*request.text, request.buttons, *request.caption);
    return 0;
}

}  // namespace

Win32MessageBox::Win32MessageBox() : m_guiThread(GetCurrentThreadId()) {
    // A static initialiser runs once, so further objects reuse the class instead of registering
    // its name again.
    static const ATOM registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &CarrierProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kCarrierClass;
        return RegisterClassExW(&windowClass);
    }();
    (void)registered;
    m_carrier = CreateWindowExW(0, kCarrierClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
}

Win32MessageBox::~Win32MessageBox() {
    // The last share of a worker's services may go on that worker, which cannot destroy the
    // GUI thread's window: it asks that thread to.
    if (!m_carrier) return;
    // CarrierProcedure hands WM_CLOSE to DefWindowProcW, which destroys the window on its own
    // thread.
    if (GetCurrentThreadId() == m_guiThread) DestroyWindow(m_carrier);
    else PostMessageW(m_carrier, WM_CLOSE, 0, 0);
}

ports::MessageBoxAnswer Win32MessageBox::Show(const std::u16string& text, ports::MessageBoxButtons buttons,
                                              const std::u16string& caption) {
    if (GetCurrentThreadId() == m_guiThread || !m_carrier) return ShowHere(text, buttons, caption);
    Request request{&text, buttons, &caption};
    SendMessageW(m_carrier, kShowBox, 0, reinterpret_cast<LPARAM>(&request));
    return request.answer;
}

}  // namespace ui
