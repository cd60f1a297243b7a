#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

namespace recorder {

// What the recorder asks of its program's event loop, whatever the platform runs: one-shot
// timers, work for the next turn, the end of the loop. One thread.
class EventLoop {
public:
    using Callback = std::function<void()>;
    virtual ~EventLoop() = default;
    // Runs once, after delay; the id cancels it.
    virtual std::uint64_t After(std::chrono::milliseconds delay, Callback callback) = 0;
    virtual void Cancel(std::uint64_t timer) = 0;
    // Runs after the callback now running has returned.
    virtual void Post(Callback callback) = 0;
    // The loop ends with code after the current turn.
    virtual void Quit(int code) = 0;
};

}  // namespace recorder
