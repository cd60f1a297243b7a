/*
 * Each turn of the loop runs posted work, then due timers, then window messages, and sleeps until
 * a message, a post or the earliest timer. The posted callbacks are shared between threads and
 * guarded by the lock; timers and the quit flag are not.
 */
#include "MessageLoop.h"

#include <windows.h>

#include <algorithm>

namespace platform_win32 {

MessageLoop::MessageLoop() : m_wake(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

MessageLoop::~MessageLoop() { CloseHandle(m_wake); }

std::uint64_t MessageLoop::After(std::chrono::milliseconds delay, Callback callback) {
    const auto id = m_nextTimer++;
    m_timers[id] = {std::chrono::steady_clock::now() + delay, std::move(callback)};
    return id;
}

void MessageLoop::Cancel(std::uint64_t timer) { m_timers.erase(timer); }

void MessageLoop::Post(Callback callback) {
    {
        std::lock_guard lock(m_postedLock);
        m_posted.push_back(std::move(callback));
    }
    // The event stays set until a wait takes it, so work posted between Run's look at m_posted and
    // its wait still ends that wait.
    SetEvent(m_wake);
}

void MessageLoop::Quit(int code) {
    m_quit = true;
    m_code = code;
}

void MessageLoop::RunDueTimers() {
    const auto now = std::chrono::steady_clock::now();
    // The ids are collected first because a callback may add or cancel timers while the map would
    // be walked.
    std::vector<std::uint64_t> due;
    for (const auto& [id, timer] : m_timers)
        if (timer.due <= now) due.push_back(id);
    for (const auto id : due) {
        // Cancelled by an earlier callback of this turn, or not.
        const auto found = m_timers.find(id);
        if (found == m_timers.end()) continue;
        auto callback = std::move(found->second.callback);
        // Erased before the call, so a callback that cancels its own id does no harm.
        m_timers.erase(found);
        callback();
    }
}

void MessageLoop::RunPosted() {
    std::vector<Callback> posted;
    {
        std::lock_guard lock(m_postedLock);
        // Run outside the lock, so a callback may call Post; its work goes to the next turn.
        posted.swap(m_posted);
    }
    for (auto& callback : posted) callback();
}

// False once WM_QUIT has come.
bool MessageLoop::DispatchMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            Quit(static_cast<int>(message.wParam));
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}

int MessageLoop::Run() {
    m_quit = false;
    while (!m_quit) {
        RunPosted();
        RunDueTimers();
        if (m_quit || !DispatchMessages() || m_quit) break;
        std::unique_lock lock(m_postedLock);
        const bool pending = !m_posted.empty();
        lock.unlock();
        DWORD wait = INFINITE;
        if (pending) {
            wait = 0;
        } else if (!m_timers.empty()) {
            const auto next = std::min_element(m_timers.begin(), m_timers.end(), [](const auto& a, const auto& b) {
                                  return a.second.due < b.second.due;
                              })->second.due;
            // Rounded up: with 0.4 ms left the wait is 1, where 0 would spin until the timer is
            // due. A timer further off than a day just costs an extra turn.
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(next - std::chrono::steady_clock::now()).count();
            wait = static_cast<DWORD>(std::clamp<long long>(left, 0, 24LL * 3600 * 1000));
        }
        MsgWaitForMultipleObjectsEx(1, reinterpret_cast<HANDLE*>(&m_wake), wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    return m_code;
}

}  // namespace platform_win32
