#pragma once
#include "platform/ui/Dialog.h"
#include "platform/win32/Win32Desktop.h"

namespace app::platform {

// The desktop of the Windows program: real windows and messages (Win32Desktop), except that the
// main window's registration is the main dialog itself. A second top-level window titled as the
// main window would split the single-instance check and the recorder's messages.
class MainWindowDesktop : public ports::Desktop {
public:
    // The dialog whose registration (class "#32770", a dialog's) becomes the dialog's own window.
    // Set before the dialog is created; it must outlive its registration.
    void SetMainWindow(ui::Dialog& dialog) { m_dialog = &dialog; }

    std::optional<ports::WindowId> RegisterWindow(const std::u16string& className, const std::u16string& title,
                                                  Handler handler) override;
    void SetTitle(ports::WindowId window, const std::u16string& title) override;
    void UnregisterWindow(ports::WindowId window) override;
    std::optional<ports::WindowId> FindWindow(const std::u16string& className, const std::u16string& title) override;
    std::optional<ports::WindowId> FindInstallationWindow(const std::u16string& className,
                                                          const std::u16string& title) override;
    std::optional<std::int64_t> SendMessage(ports::WindowId window, std::uint32_t message, std::uint64_t wParam,
                                            std::uint64_t lParam) override;
    std::optional<std::int64_t> SendMessageTimeout(ports::WindowId window, std::uint32_t message, std::uint64_t wParam,
                                                   std::uint64_t lParam, std::chrono::milliseconds timeout) override;
    std::optional<std::uint32_t> WindowProcess(ports::WindowId window) override;
    bool ServeOwnWindowsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) override;

private:
    bool IsMainWindow(ports::WindowId window) const;

    platform_win32::Win32Desktop m_windows;
    ui::Dialog* m_dialog = nullptr;
    bool m_registered = false;
};

}  // namespace app::platform
