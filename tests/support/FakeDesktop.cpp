/*
 * Keeps own, foreign and strangers' windows in one map under ids from a single counter, and
 * answers the desktop port from it. A message to an own window goes straight to its registered
 * handler, while one to a foreign window is first recorded and then answered by the test's
 * handler. Nothing waits: timeouts are only noted, and handlers run inside the call that triggers
 * them.
 */
#include "FakeDesktop.h"

ports::WindowId FakeDesktop::AddForeignWindow(const std::u16string& className, const std::u16string& title,
                                              ForeignHandler handler) {
    const auto id = m_next++;
    m_windows[id] = Window{className, title, {}, std::move(handler), false};
    return id;
}

ports::WindowId FakeDesktop::AddStrangersWindow(const std::u16string& className, const std::u16string& title,
                                                ForeignHandler handler) {
    // A stranger's window is a foreign one with a flag, so it still receives and records messages;
    // only the installation search skips it.
    const auto id = AddForeignWindow(className, title, std::move(handler));
    m_windows[id].isStrangers = true;
    return id;
}

void FakeDesktop::RemoveWindow(ports::WindowId window) { m_windows.erase(window); }

// Foreign windows are refused here just like unknown ids, and nothing delivered this way enters
// the sent record.
std::optional<std::int64_t> FakeDesktop::Deliver(ports::WindowId window, std::uint32_t message, std::uint64_t wParam,
                                                 std::uint64_t lParam) {
    auto it = m_windows.find(window);
    if (it == m_windows.end() || !it->second.isOwn) return std::nullopt;
    auto handler = it->second.own;  // the handler may unregister its own window
    return handler(message, wParam, lParam);
}

std::optional<ports::WindowId> FakeDesktop::OwnWindow(const std::u16string& className,
                                                      const std::u16string& title) const {
    return Find(className, title, Among::Own);
}

std::vector<std::uint32_t> FakeDesktop::SentNumbers() const {
    std::vector<std::uint32_t> numbers;
    for (const auto& sent : m_sent) numbers.push_back(sent.message);
    return numbers;
}

std::u16string FakeDesktop::TitleOf(ports::WindowId window) const {
    auto it = m_windows.find(window);
    return it == m_windows.end() ? std::u16string() : it->second.title;
}

std::optional<ports::WindowId> FakeDesktop::RegisterWindow(const std::u16string& className,
                                                           const std::u16string& title, Handler handler) {
    const auto id = m_next++;
    m_windows[id] = Window{className, title, std::move(handler), {}, true};
    return id;
}

void FakeDesktop::SetTitle(ports::WindowId window, const std::u16string& title) {
    auto it = m_windows.find(window);
    if (it != m_windows.end()) it->second.title = title;
}

std::optional<ports::WindowId> FakeDesktop::FindWindow(const std::u16string& className, const std::u16string& title) {
    return Find(className, title, Among::All);
}

std::optional<ports::WindowId> FakeDesktop::FindInstallationWindow(const std::u16string& className,
                                                                   const std::u16string& title) {
    return Find(className, title, Among::Installation);
}

std::optional<std::int64_t> FakeDesktop::SendMessage(ports::WindowId window, std::uint32_t message,
                                                     std::uint64_t wParam, std::uint64_t lParam) {
    auto it = m_windows.find(window);
    if (it == m_windows.end()) return std::nullopt;
    if (it->second.isOwn) {
        auto handler = it->second.own;
        return handler(message, wParam, lParam);
    }
    const Sent sent{window, message, wParam, lParam};
    // Recorded before the handler runs, so messages the handler sends in turn come later in the
    // list, and a send answered with nothing still counts.
    m_sent.push_back(sent);
    auto handler = it->second.foreign;
    // Without a handler the answer is 0, which callers can tell apart from the empty result of a
    // window that is gone.
    return handler ? handler(sent) : std::optional<std::int64_t>(0);
}

std::optional<std::int64_t> FakeDesktop::SendMessageTimeout(ports::WindowId window, std::uint32_t message,
                                                            std::uint64_t wParam, std::uint64_t lParam,
                                                            std::chrono::milliseconds timeout) {
    // Noted before the lookup, so a send to a missing window leaves its timeout too.
    m_timeouts.push_back(timeout);
    return SendMessage(window, message, wParam, lParam);
}

std::optional<std::uint32_t> FakeDesktop::WindowProcess(ports::WindowId window) {
    const auto it = m_windows.find(window);
    if (it == m_windows.end()) return std::nullopt;
    // Own windows report process 1; a foreign window given 1 in `processes` would look like ours.
    if (it->second.isOwn) return 1;
    const auto owner = processes.find(window);
    if (owner == processes.end()) return std::nullopt;
    return owner->second;
}

bool FakeDesktop::ServeOwnWindowsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    m_serveTimeouts.push_back(timeout);
    // `done` is asked again after the single `whileServing` run, so a false result stands for an
    // expired timeout although no time passes.
    if (!done() && whileServing) whileServing();
    return done();
}

std::optional<ports::WindowId> FakeDesktop::Find(const std::u16string& className, const std::u16string& title,
                                                 Among among) const {
    // Ids ascend, so the lowest match wins. With a stranger's window as 1 and an own window as 2
    // under the same title, Among::All gives 1 and Among::Installation gives 2.
    for (const auto& [id, window] : m_windows) {
        if (among == Among::Own && !window.isOwn) continue;
        if (among == Among::Installation && window.isStrangers) continue;
        if (!className.empty() && window.className != className) continue;
        if (!title.empty() && window.title != title) continue;
        return id;
    }
    return std::nullopt;
}
