/*
 * Presents the main dialog and the ordinary Win32 windows as one desktop. A registration of the
 * main window's class is bound to the dialog's own handle, and m_registered then steers title
 * changes and unregistering to the dialog. Other registrations, and the finding and sending of
 * messages, go straight to m_windows. The wait serves both sides.
 */
#include "MainWindowDesktop.h"

#include <cstdint>

#include "KESTROUI/app/MainWindow.h"

namespace app::platform {

namespace {

ports::WindowId IdOf(ui::WindowHandle window) {
    return static_cast<ports::WindowId>(reinterpret_cast<std::uintptr_t>(window));
}

}  // namespace

bool MainWindowDesktop::IsMainWindow(ports::WindowId window) const {
    // The dialog's handle counts only between RegisterWindow and UnregisterWindow; outside that
    // span the same id is passed on to m_windows.
    return m_registered && m_dialog && IdOf(m_dialog->Handle()) == window;
}

std::optional<ports::WindowId> MainWindowDesktop::RegisterWindow(const std::u16string& className,
                                                                 const std::u16string& title, Handler handler) {
    // The dialog must already have a handle, and it takes one registration at a time: a second
    // "#32770" while the first stands becomes a window of m_windows.
    if (m_registered || !m_dialog || !m_dialog->Handle() || className != kMainWindowClass)
        return m_windows.RegisterWindow(className, title, std::move(handler));
    m_dialog->ServeDesktopMessages(std::move(handler));
    m_dialog->SetWindowText(title);
    m_registered = true;
    return IdOf(m_dialog->Handle());
}

void MainWindowDesktop::SetTitle(ports::WindowId window, const std::u16string& title) {
    if (IsMainWindow(window)) m_dialog->SetWindowText(title);
    else m_windows.SetTitle(window, title);
}

void MainWindowDesktop::UnregisterWindow(ports::WindowId window) {
    if (!IsMainWindow(window)) return m_windows.UnregisterWindow(window);
    // MainWindow's handler captures its this pointer and its destructor ends here, so the empty
    // handler must replace it before that object is gone.
    m_dialog->ServeDesktopMessages({});
    m_registered = false;
}

std::optional<ports::WindowId> MainWindowDesktop::FindWindow(const std::u16string& className,
                                                             const std::u16string& title) {
    return m_windows.FindWindow(className, title);
}

std::optional<ports::WindowId> MainWindowDesktop::FindInstallationWindow(const std::u16string& className,
                                                                         const std::u16string& title) {
    return m_windows.FindInstallationWindow(className, title);
}

std::optional<std::int64_t> MainWindowDesktop::SendMessage(ports::WindowId window, std::uint32_t message,
                                                           std::uint64_t wParam, std::uint64_t lParam) {
    return m_windows.SendMessage(window, message, wParam, lParam);
}

std::optional<std::int64_t> MainWindowDesktop::SendMessageTimeout(ports::WindowId window, std::uint32_t message,
                                                                  std::uint64_t wParam, std::uint64_t lParam,
                                                                  std::chrono::milliseconds timeout) {
    return m_windows.SendMessageTimeout(window, message, wParam, lParam, timeout);
}

std::optional<std::uint32_t> MainWindowDesktop::WindowProcess(ports::WindowId window) {
    return m_windows.WindowProcess(window);
}

bool MainWindowDesktop::ServeOwnWindowsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return m_windows.ServeOwnWindowsUntil(
        [&] {
            // m_windows was never given the dialog's handler, so its posted messages are
            // dispatched here, before done() is asked, letting the check see what they changed.
            if (m_registered && m_dialog) m_dialog->DispatchPostedDesktopMessages();
            return done();
        },
        timeout);
}

}  // namespace app::platform
