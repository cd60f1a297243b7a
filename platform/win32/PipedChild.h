#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform_win32 {

// A console program run without a console, its input a pipe of ours and its output read
// by a thread of ours; its error output is ours. It is bound to this process: it ends when this
// process ends, however that happens (a job object that kills on close).
class PipedChild {
public:
    struct Handlers {
        // What it wrote, as it arrives; on the reading thread.
        std::function<void(std::string_view)> output;
        // Once, after its output has ended and it has: its exit code. On the reading thread.
        std::function<void(std::uint32_t exitCode)> ended;
    };
    // argv[0] a path or a program the system finds; UTF-8. Nothing when it cannot start.
    static std::unique_ptr<PipedChild> Start(const std::vector<std::string>& argv, Handlers handlers);
    // Ends it when it still runs and waits for the reading thread; no handler runs afterwards.
    ~PipedChild();
    PipedChild(const PipedChild&) = delete;
    PipedChild& operator=(const PipedChild&) = delete;

    // Writes to its input; false once the input is closed or the pipe broken.
    bool Write(std::string_view text);
    void CloseInput();
    void Kill();
    // Its exit code once it has ended within the time; nothing while it runs.
    std::optional<std::uint32_t> WaitFor(std::chrono::milliseconds time);

private:
    PipedChild() = default;
    void Read(Handlers handlers);

    void* m_process = nullptr;
    void* m_job = nullptr;
    void* m_input = nullptr;
    void* m_output = nullptr;
    std::thread m_reader;
};

}  // namespace platform_win32
