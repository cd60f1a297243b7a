#pragma once
#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

namespace platform_linux {

// The event loop of a program without Qt: readable descriptors, one-shot timers, work posted
// for after the current callback, and signals delivered as events (through a signalfd, so no
// handler runs at an odd moment). One thread only.
class PollLoop {
public:
    using Callback = std::function<void()>;

    PollLoop();
    ~PollLoop();
    PollLoop(const PollLoop&) = delete;
    PollLoop& operator=(const PollLoop&) = delete;

    // Level-triggered: called while the descriptor stays readable.
    void Watch(int fd, Callback onReadable);
    void Unwatch(int fd);
    // Runs once, after delay. The id cancels it.
    std::uint64_t After(std::chrono::milliseconds delay, Callback callback);
    void Cancel(std::uint64_t timer);
    // Runs at the next turn of the loop, after the callback now running has returned.
    void Post(Callback callback);
    // Blocks these signals and turns each arrival into a call.
    void OnSignals(std::initializer_list<int> signals, std::function<void(int)> handler);
    // Run returns code after the current turn.
    void Quit(int code);
    int Run();

private:
    struct Timer {
        std::chrono::steady_clock::time_point due;
        Callback callback;
    };
    void RunDueTimers();

    std::map<int, Callback> m_watched;
    std::map<std::uint64_t, Timer> m_timers;
    std::vector<Callback> m_posted;
    std::uint64_t m_nextTimer = 1;
    int m_signalFd = -1;
    bool m_quit = false;
    int m_code = 0;
};

}  // namespace platform_linux
