/*
 * Adapts the program's message loop to the recorder's EventLoop interface by forwarding the calls,
 * so the number After returns is the message loop's own timer id and is what Cancel expects.
 */
#pragma once
#include "EventLoop.h"
#include "platform/win32/MessageLoop.h"

namespace recorder {

// The recorder's loop on Windows: the program's message loop.
class MessageEventLoop : public EventLoop {
public:
    explicit MessageEventLoop(platform_win32::MessageLoop& loop) : m_loop(loop) {}
    std::uint64_t After(std::chrono::milliseconds delay, Callback callback) override {
        return m_loop.After(delay, std::move(callback));
    }
    void Cancel(std::uint64_t timer) override { m_loop.Cancel(timer); }
    void Post(Callback callback) override { m_loop.Post(std::move(callback)); }
    void Quit(int code) override { m_loop.Quit(code); }

private:
    // Not owned: the message loop must outlive this object.
    platform_win32::MessageLoop& m_loop;
};

}  // namespace recorder
