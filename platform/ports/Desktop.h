#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ports {

using WindowId = std::uint64_t;

// Top-level windows of this desktop and the numbered messages between them.
// Messages to our own windows are handled on the owner's thread; the handler's result is
// the sender's answer. Every call is made on the owner's thread.
class Desktop {
public:
    using Handler = std::function<std::int64_t(std::uint32_t message, std::uint64_t wParam, std::uint64_t lParam)>;

    virtual ~Desktop() = default;
    // Nothing when the window cannot be made (an unsafe runtime folder, no resources).
    virtual std::optional<WindowId> RegisterWindow(const std::u16string& className, const std::u16string& title,
                                                   Handler handler) = 0;
    virtual void SetTitle(WindowId window, const std::u16string& title) = 0;
    virtual void UnregisterWindow(WindowId window) = 0;
    // Empty class or title matches any; with several matches, the earliest registered wins.
    virtual std::optional<WindowId> FindWindow(const std::u16string& className, const std::u16string& title) = 0;
    // As FindWindow, among this installation's windows only: those whose process runs a program
    // that lies in the folder this process works in, where every program of the installation
    // runs. Another program's window, however it is titled, never counts.
    virtual std::optional<WindowId> FindInstallationWindow(const std::u16string& className,
                                                           const std::u16string& title) = 0;
    // Waits for the handler's result, without a time-out; a vanished window (or one whose owner
    // dies while we wait) answers nothing. While waiting only messages to our own windows are
    // served. A message to one of our own windows calls its handler directly.
    virtual std::optional<std::int64_t> SendMessage(WindowId window, std::uint32_t message, std::uint64_t wParam,
                                                    std::uint64_t lParam) = 0;
    // As SendMessage, but gives up once the time-out has passed and then answers nothing, as
    // a vanished window does: for the one message whose hung receiver must not hang the sender.
    virtual std::optional<std::int64_t> SendMessageTimeout(WindowId window, std::uint32_t message,
                                                           std::uint64_t wParam, std::uint64_t lParam,
                                                           std::chrono::milliseconds timeout) = 0;
    // The number of the process that owns the window; nothing when it is gone.
    virtual std::optional<std::uint32_t> WindowProcess(WindowId window) = 0;
    // Serves only messages to our own windows, never timers or input, until `done` holds or the
    // time-out has passed: for waiting on a peer's notice where no event loop may run. True
    // when `done` held.
    virtual bool ServeOwnWindowsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) = 0;
    // How messages reach the owner's event loop is the platform's: a descriptor to watch on
    // Linux (LinuxDesktop), the thread's message queue on Windows.
};

}  // namespace ports
