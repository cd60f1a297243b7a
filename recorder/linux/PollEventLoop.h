#pragma once
#include "EventLoop.h"
#include "platform/linux/PollLoop.h"

namespace recorder {

// The recorder's loop on Linux: the program's poll loop.
class PollEventLoop : public EventLoop {
public:
    explicit PollEventLoop(platform_linux::PollLoop& loop) : m_loop(loop) {}
    std::uint64_t After(std::chrono::milliseconds delay, Callback callback) override {
        return m_loop.After(delay, std::move(callback));
    }
    void Cancel(std::uint64_t timer) override { m_loop.Cancel(timer); }
    void Post(Callback callback) override { m_loop.Post(std::move(callback)); }
    void Quit(int code) override { m_loop.Quit(code); }

private:
    platform_linux::PollLoop& m_loop;
};

}  // namespace recorder
