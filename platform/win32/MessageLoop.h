#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform_win32 {

// The event loop of a program without dialogs: the thread's window messages (so its windows
// are served, sent messages included), one-shot timers, and work posted from any thread for
// the loop's thread. Everything but Post on the loop's thread.
class MessageLoop {
public:
    using Callback = std::function<void()>;

    MessageLoop();
    ~MessageLoop();
    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;

    // Runs once, after delay. The id cancels it.
    std::uint64_t After(std::chrono::milliseconds delay, Callback callback);
    void Cancel(std::uint64_t timer);
    // Runs at the next turn of the loop, after the callback now running has returned. Any
    // thread.
    void Post(Callback callback);
    // Run returns code after the current turn; also when WM_QUIT arrives (its code).
    void Quit(int code);
    int Run();

private:
    struct Timer {
        std::chrono::steady_clock::time_point due;
        Callback callback;
    };
    void RunDueTimers();
    void RunPosted();
    bool DispatchMessages();

    std::map<std::uint64_t, Timer> m_timers;
    std::uint64_t m_nextTimer = 1;
    std::mutex m_postedLock;
    std::vector<Callback> m_posted;
    void* m_wake;  // an event set when work is posted
    bool m_quit = false;
    int m_code = 0;
};

}  // namespace platform_win32
