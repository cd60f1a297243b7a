#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/ports/Desktop.h"

namespace platform_win32 {

// Real top-level windows, hidden, that other programs find by class and title and send
// numbered messages to. A handler receives WM_CLOSE and every message from WM_USER on; the
// system's own messages go to the default window procedure. Messages reach the handlers
// through the owning thread's message queue, so whatever message loop that thread runs (a
// dialog's, or ServeOwnWindowsUntil) serves them. Windows belong to the thread that registers
// them: every call on that thread.
class Win32Desktop : public ports::Desktop {
public:
    Win32Desktop() = default;
    ~Win32Desktop() override;
    Win32Desktop(const Win32Desktop&) = delete;
    Win32Desktop& operator=(const Win32Desktop&) = delete;

    std::optional<ports::WindowId> RegisterWindow(const std::u16string& className, const std::u16string& title,
                                                  Handler handler) override;
    void SetTitle(ports::WindowId window, const std::u16string& title) override;
    void UnregisterWindow(ports::WindowId window) override;
    std::optional<ports::WindowId> FindWindow(const std::u16string& className, const std::u16string& title) override;
    // Every top-level window of that class and title in turn, its process's image path compared
    // with the current folder by volume and file index.
    std::optional<ports::WindowId> FindInstallationWindow(const std::u16string& className,
                                                          const std::u16string& title) override;
    std::optional<std::int64_t> SendMessage(ports::WindowId window, std::uint32_t message, std::uint64_t wParam,
                                            std::uint64_t lParam) override;
    std::optional<std::int64_t> SendMessageTimeout(ports::WindowId window, std::uint32_t message, std::uint64_t wParam,
                                                   std::uint64_t lParam, std::chrono::milliseconds timeout) override;
    std::optional<std::uint32_t> WindowProcess(ports::WindowId window) override;
    bool ServeOwnWindowsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) override;

private:
    std::map<ports::WindowId, std::unique_ptr<Handler>> m_windows;
    std::set<std::u16string> m_classes;
};

}  // namespace platform_win32
