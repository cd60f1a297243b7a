#include "Win32Desktop.h"

#include "InstallationFolder.h"

#include <windows.h>

#include <algorithm>
#include <vector>

// <windows.h> names these after their wide forms; here they are the port's own.
#undef FindWindow
#undef SendMessage
#undef SendMessageTimeout

namespace platform_win32 {
namespace {

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

HWND AsWindow(ports::WindowId window) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)); }
ports::WindowId IdOf(HWND window) { return static_cast<ports::WindowId>(reinterpret_cast<std::uintptr_t>(window)); }

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null while CreateWindowExW runs, for the address is stored after it returns, and again once
    // UnregisterWindow has cleared it; messages at those times get the default handling.
    auto* handler = reinterpret_cast<ports::Desktop::Handler*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (handler && (message == WM_CLOSE || message >= WM_USER))
        return static_cast<LRESULT>(
            (*handler)(message, static_cast<std::uint64_t>(wParam), static_cast<std::uint64_t>(lParam)));
    return DefWindowProcW(window, message, wParam, lParam);
}

// Time-outs past 2^31 ms fail at once under wine; that one is "never" enough (24 days).
constexpr UINT kNever = 0x7fffffff;

// A negative time becomes 0 and one above kNever is cut to it, so the cast can neither wrap round
// to a short wait nor give INFINITE.
UINT Milliseconds(std::chrono::milliseconds timeout) {
    return static_cast<UINT>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, kNever));
}

// How long a wait for messages lasts before `done` is asked again: it may come true without one.
constexpr auto kLookAgain = std::chrono::milliseconds(20);

}  // namespace

Win32Desktop::~Win32Desktop() {
    // The handlers are still alive here, since m_windows is destroyed after this body has run.
    for (const auto& [window, handler] : m_windows) DestroyWindow(AsWindow(window));
}

std::optional<ports::WindowId> Win32Desktop::RegisterWindow(const std::u16string& className,
                                                            const std::u16string& title, Handler handler) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // The class is registered at this object's first window of that name. Another object in the
    // same process may have registered it before, so a class that already exists is no failure.
    if (!m_classes.contains(className)) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProcedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = Wide(className);
        if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return std::nullopt;
        m_classes.insert(className);
    }
    // Top-level, for other programs find only those; never shown.
    const HWND window = CreateWindowExW(0, Wide(className), Wide(title), WS_OVERLAPPED, CW_USEDEFAULT, CW_USEDEFAULT,
                                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!window) return std::nullopt;
    // The window keeps the bare address, so the handler lives on the heap, where moving its owner
    // into the map leaves it in place.
    auto owned = std::make_unique<Handler>(std::move(handler));
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owned.get()));
    m_windows.emplace(IdOf(window), std::move(owned));
    return IdOf(window);
}

void Win32Desktop::SetTitle(ports::WindowId window, const std::u16string& title) {
    if (m_windows.contains(window)) SetWindowTextW(AsWindow(window), Wide(title));
}

void Win32Desktop::UnregisterWindow(ports::WindowId window) {
    const auto own = m_windows.find(window);
    if (own == m_windows.end()) return;
    // Cleared before the window is destroyed, so messages sent during DestroyWindow no longer
    // reach the handler, and the handler is freed after the window is gone.
    SetWindowLongPtrW(AsWindow(window), GWLP_USERDATA, 0);
    DestroyWindow(AsWindow(window));
    m_windows.erase(own);
}

std::optional<ports::WindowId> Win32Desktop::FindWindow(const std::u16string& className, const std::u16string& title) {
    // An empty class or title is passed as null, which matches any; a window without a title
    // cannot be asked for this way.
    const HWND window =
        FindWindowW(className.empty() ? nullptr : Wide(className), title.empty() ? nullptr : Wide(title));
    if (!window) return std::nullopt;
    return IdOf(window);
}

std::optional<ports::WindowId> Win32Desktop::FindInstallationWindow(const std::u16string& className,
                                                                    const std::u16string& title) {
    for (HWND window = nullptr;;) {
        window = FindWindowExW(nullptr, window, className.empty() ? nullptr : Wide(className),
                               title.empty() ? nullptr : Wide(title));
        if (!window) return std::nullopt;
        DWORD id = 0;
        if (!GetWindowThreadProcessId(window, &id) || id == 0) continue;
        const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
        if (!process) continue;
        const bool ours = RunsProgramOfCurrentFolder(process);
        CloseHandle(process);
        if (ours) return IdOf(window);
    }
}

std::optional<std::int64_t> Win32Desktop::SendMessage(ports::WindowId window, std::uint32_t message,
                                                      std::uint64_t wParam, std::uint64_t lParam) {
    const auto own = m_windows.find(window);
    // A direct call passes by WindowProcedure and its filter, so the handler also gets numbers
    // below WM_USER here.
    if (own != m_windows.end()) return (*own->second)(message, wParam, lParam);
    // A receiver that ends while we wait makes the call fail; sent messages to our own windows
    // are served meanwhile, as by any sending thread.
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(AsWindow(window), message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam),
                             SMTO_NORMAL, kNever, &result))
        return std::nullopt;
    return static_cast<std::int64_t>(result);
}

std::optional<std::int64_t> Win32Desktop::SendMessageTimeout(ports::WindowId window, std::uint32_t message,
                                                             std::uint64_t wParam, std::uint64_t lParam,
                                                             std::chrono::milliseconds timeout) {
    // The time-out does not bound an own window: its handler runs to its end on this thread.
    const auto own = m_windows.find(window);
    if (own != m_windows.end()) return (*own->second)(message, wParam, lParam);
    DWORD_PTR result = 0;
    // Zero from the call means failure or time-out. A receiver's own answer of 0 arrives in result
    // and is returned as a value, so callers can tell the two apart.
    if (!SendMessageTimeoutW(AsWindow(window), message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam),
                             SMTO_NORMAL, Milliseconds(timeout), &result))
        return std::nullopt;
    return static_cast<std::int64_t>(result);
}

std::optional<std::uint32_t> Win32Desktop::WindowProcess(ports::WindowId window) {
    DWORD process = 0;
    // A window that no longer exists gives thread 0, and so nothing.
    if (!GetWindowThreadProcessId(AsWindow(window), &process) || process == 0) return std::nullopt;
    return process;
}

// Asks done before the first wait, so a condition that already holds gives true even with a
// time-out of 0. Without messages, 50 ms are spent in waits of about 20, 20 and 10 ms, with done
// asked after each. At the deadline it is asked once more, and that answer is returned.
bool Win32Desktop::ServeOwnWindowsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return done();
        // Wakes for messages that came since the last look only, so what waits for another
        // window (a dialog's timer, say) never keeps us spinning.
        MsgWaitForMultipleObjectsEx(0, nullptr, Milliseconds(std::min(left, std::chrono::milliseconds(kLookAgain))),
                                    QS_SENDMESSAGE | QS_POSTMESSAGE, 0);
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);  // serves what was sent
        // The numbers are copied because a handler run by the dispatch may register or unregister
        // windows and so change m_windows. The check before each look in the queue skips a window
        // that has gone meanwhile; a new one is served in the next round.
        std::vector<ports::WindowId> own;
        for (const auto& [window, handler] : m_windows) own.push_back(window);
        for (const auto window : own)
            while (m_windows.contains(window) && PeekMessageW(&message, AsWindow(window), 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
    }
    return true;
}

}  // namespace platform_win32
