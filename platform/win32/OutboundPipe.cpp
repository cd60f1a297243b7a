#include "OutboundPipe.h"

#include <algorithm>

#include "PrivateSecurity.h"
#include "WideText.h"

namespace platform_win32 {
namespace {

// Each operation begins afresh on the one overlapped record; none begins once stopped.
bool Begin(void* overlappedRecord, void* done, void* stopped) {
    auto* overlapped = static_cast<OVERLAPPED*>(overlappedRecord);
    *overlapped = OVERLAPPED{};
    overlapped->hEvent = done;
    ResetEvent(done);
    return WaitForSingleObject(stopped, 0) != WAIT_OBJECT_0;
}

}  // namespace

std::unique_ptr<OutboundPipe> OutboundPipe::Create(const std::string& name, std::size_t bufferBytes) {
    std::unique_ptr<OutboundPipe> pipe(new OutboundPipe);
    PrivateSecurity security(false);
    // The first and only instance: nobody else can have made one under the name to read from.
    pipe->m_pipe = CreateNamedPipeW(WideOf(name).c_str(),
                                    PIPE_ACCESS_OUTBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
                                    PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                    static_cast<DWORD>(bufferBytes), 0, 0, security.Attributes());
    if (pipe->m_pipe == INVALID_HANDLE_VALUE) {
        pipe->m_pipe = nullptr;
        return nullptr;
    }
    pipe->m_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    pipe->m_stopped = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    pipe->m_overlapped = new OVERLAPPED{};
    if (!pipe->m_done || !pipe->m_stopped) return nullptr;
    return pipe;
}

OutboundPipe::~OutboundPipe() {
    if (m_pipe) {
        CancelIoEx(m_pipe, nullptr);
        DWORD ignored = 0;
        if (m_overlapped) GetOverlappedResult(m_pipe, static_cast<OVERLAPPED*>(m_overlapped), &ignored, TRUE);
        CloseHandle(m_pipe);
    }
    delete static_cast<OVERLAPPED*>(m_overlapped);
    if (m_done) CloseHandle(m_done);
    if (m_stopped) CloseHandle(m_stopped);
}

bool OutboundPipe::Complete(bool begun, unsigned long& transferred) {
    auto* overlapped = static_cast<OVERLAPPED*>(m_overlapped);
    transferred = 0;
    if (!begun) {
        if (GetLastError() != ERROR_IO_PENDING) return false;
        const HANDLE waits[] = {m_done, m_stopped};
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
            CancelIoEx(m_pipe, overlapped);
            GetOverlappedResult(m_pipe, overlapped, &transferred, TRUE);
            return false;
        }
    }
    return GetOverlappedResult(m_pipe, overlapped, &transferred, FALSE);
}

bool OutboundPipe::WaitForReader() {
    if (!Begin(m_overlapped, m_done, m_stopped)) return false;
    unsigned long transferred = 0;
    const bool begun = ConnectNamedPipe(m_pipe, static_cast<OVERLAPPED*>(m_overlapped));
    // A reader that came before the wait began.
    if (!begun && GetLastError() == ERROR_PIPE_CONNECTED) return true;
    return Complete(begun, transferred);
}

bool OutboundPipe::Write(const char* data, std::size_t size) {
    while (size > 0) {
        if (!Begin(m_overlapped, m_done, m_stopped)) return false;
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
        unsigned long written = 0;
        if (!Complete(WriteFile(m_pipe, data, part, nullptr, static_cast<OVERLAPPED*>(m_overlapped)), written) ||
            written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

void OutboundPipe::Stop() { SetEvent(m_stopped); }

}  // namespace platform_win32
