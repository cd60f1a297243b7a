#pragma once
#include <cstddef>
#include <memory>
#include <string>

namespace platform_win32 {

// A named pipe this process writes and one other process of this user reads as a file (ffmpeg
// reads a raw stream from "\\.\pipe\..." as from any file). Its buffer is small, so a write
// waits for the reader almost at once. Stop, from any thread, ends a wait for the reader or a
// write that waits.
class OutboundPipe {
public:
    // name: "\\.\pipe\..." in UTF-8. Nothing when the name is taken or the pipe cannot be made.
    static std::unique_ptr<OutboundPipe> Create(const std::string& name, std::size_t bufferBytes);
    ~OutboundPipe();
    OutboundPipe(const OutboundPipe&) = delete;
    OutboundPipe& operator=(const OutboundPipe&) = delete;

    // Waits for the reader to open the pipe; false when stopped first.
    bool WaitForReader();
    // Writes all of it, waiting for the reader to take it; false once stopped or the reader has
    // gone.
    bool Write(const char* data, std::size_t size);
    void Stop();

private:
    OutboundPipe() = default;
    // Waits for an operation begun on the pipe; whether it completed.
    bool Complete(bool begun, unsigned long& transferred);

    void* m_pipe = nullptr;
    void* m_done = nullptr;     // the pipe's operations signal it
    void* m_stopped = nullptr;  // Stop signals it
    void* m_overlapped = nullptr;
};

}  // namespace platform_win32
