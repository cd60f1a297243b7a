/*
 * Runs callbacks on one thread until Quit is called. Each turn first empties the posted work, then
 * polls the watched descriptors for as long as the nearest timer allows, calls those that are
 * ready, and last runs the timers that are due. Callbacks may add or remove watches, timers and
 * posts while they run, so the loops work on copies or look entries up again.
 */
#include "PollLoop.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform_linux {

PollLoop::PollLoop() = default;

PollLoop::~PollLoop() {
    if (m_signalFd >= 0) ::close(m_signalFd);
}

void PollLoop::Watch(int fd, Callback onReadable) { m_watched[fd] = std::move(onReadable); }

void PollLoop::Unwatch(int fd) { m_watched.erase(fd); }

std::uint64_t PollLoop::After(std::chrono::milliseconds delay, Callback callback) {
    const auto id = m_nextTimer++;
    m_timers[id] = Timer{std::chrono::steady_clock::now() + delay, std::move(callback)};
    return id;
}

void PollLoop::Cancel(std::uint64_t timer) { m_timers.erase(timer); }

void PollLoop::Post(Callback callback) { m_posted.push_back(std::move(callback)); }

void PollLoop::OnSignals(std::initializer_list<int> signals, std::function<void(int)> handler) {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : signals) sigaddset(&set, signal);
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
    if (m_signalFd >= 0) Unwatch(m_signalFd);
    m_signalFd = ::signalfd(m_signalFd, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (m_signalFd < 0) return;
    Watch(m_signalFd, [this, handler = std::move(handler)] {
        signalfd_siginfo info{};
        // Several signals may be waiting; the descriptor is non-blocking, so the read that finds
        // none fails and ends the loop.
        while (::read(m_signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
            handler(static_cast<int>(info.ssi_signo));
    });
}

void PollLoop::Quit(int code) {
    m_quit = true;
    m_code = code;
}

void PollLoop::RunDueTimers() {
    const auto now = std::chrono::steady_clock::now();
    // Only ids are collected, since a callback may change m_timers. They run in order of creation,
    // not of due time, and a timer added by a callback waits for a later turn.
    std::vector<std::uint64_t> due;
    for (const auto& [id, timer] : m_timers)
        if (timer.due <= now) due.push_back(id);
    for (auto id : due) {
        auto it = m_timers.find(id);
        if (it == m_timers.end()) continue;  // cancelled by an earlier one
        auto callback = std::move(it->second.callback);
        m_timers.erase(it);
        callback();
    }
}

int PollLoop::Run() {
    while (!m_quit) {
        while (!m_posted.empty() && !m_quit) {
            // Taken out as a batch, so a callback that posts more work fills a fresh vector and
            // not the one being walked.
            auto posted = std::move(m_posted);
            m_posted.clear();
            for (auto& callback : posted) callback();
        }
        if (m_quit) break;
        int timeout = -1;
        if (!m_timers.empty()) {
            auto next = m_timers.begin()->second.due;
            for (const auto& [id, timer] : m_timers) next = std::min(next, timer.due);
            // Rounded up: with 0.4 ms left, poll waits 1 ms, where rounding down would give 0 and
            // spin until the timer is due. An overdue timer gives a negative wait, raised to 0
            // below.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
            timeout = static_cast<int>(std::max<std::int64_t>(0, wait.count()));
        }
        std::vector<pollfd> waits;
        for (const auto& [fd, callback] : m_watched) waits.push_back({fd, POLLIN, 0});
        const int ready = ::poll(waits.data(), waits.size(), timeout);
        if (ready < 0 && errno != EINTR) return 1;
        for (const auto& wait : waits) {
            if (!wait.revents) continue;
            auto it = m_watched.find(wait.fd);
            if (it == m_watched.end()) continue;  // unwatched by an earlier callback
            // A copy, so a callback that unwatches its own descriptor does not destroy itself
            // while running.
            auto callback = it->second;
            callback();
            if (m_quit) break;
        }
        if (!m_quit) RunDueTimers();
    }
    return m_code;
}

}  // namespace platform_linux
