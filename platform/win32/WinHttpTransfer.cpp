#include "WinHttpTransfer.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "WideText.h"
#include "platform/ports/HttpExchange.h"

namespace platform_win32 {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kChunk = 64 * 1024;

// Wine reports some failures with Winsock's numbers where Windows uses WinHTTP's.
ports::HttpFailureKind KindOf(DWORD error) {
    switch (error) {
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case WSAECONNREFUSED:
    case WSAENETUNREACH:
    case WSAEHOSTUNREACH: return ports::HttpFailureKind::CannotConnect;
    case ERROR_WINHTTP_TIMEOUT:
    case WSAETIMEDOUT: return ports::HttpFailureKind::TimedOut;
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
    case WSAHOST_NOT_FOUND:
    case WSANO_DATA: return ports::HttpFailureKind::NameNotFound;
    case ERROR_WINHTTP_CONNECTION_ERROR:
    case WSAECONNRESET:
    case WSAECONNABORTED: return ports::HttpFailureKind::ConnectionReset;
    default: return ports::HttpFailureKind::Other;
    }
}

// The system's text for the error, from WinHTTP's own table for its numbers, and the number.
std::string Describe(DWORD error) {
    wchar_t* text = nullptr;
    const bool ours = error >= WINHTTP_ERROR_BASE && error <= WINHTTP_ERROR_LAST;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                                            (ours ? FORMAT_MESSAGE_FROM_HMODULE : FORMAT_MESSAGE_FROM_SYSTEM),
                                        ours ? GetModuleHandleW(L"winhttp.dll") : nullptr, error, 0,
                                        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string detail = length ? Utf8OfWide({text, length}) : std::string();
    LocalFree(text);
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r' || detail.back() == ' '))
        detail.pop_back();
    return (detail.empty() ? "error" : detail) + " (" + std::to_string(error) + ")";
}

[[noreturn]] void Fail(DWORD error) { throw ports::HttpTransportError(KindOf(error), Describe(error)); }
[[noreturn]] void FailTimedOut() { Fail(ERROR_WINHTTP_TIMEOUT); }

// The player's own proxy settings where the system can follow them (Windows 8.1 on); the
// machine's WinHTTP setting before that.
HINTERNET OpenSession() {
    if (const HINTERNET automatic = WinHttpOpen(L"Vomicam", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                                WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC))
        return automatic;
    return WinHttpOpen(L"Vomicam", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS,
                       WINHTTP_FLAG_ASYNC);
}

// One session for the process, asynchronous, so that a wait can watch the cancel and the
// deadline; thread-safe, closed by the system at exit.
HINTERNET Session() {
    static const HINTERNET session = OpenSession();
    return session;
}

class Handle {
public:
    explicit Handle(HINTERNET handle) : m_handle(handle) {}
    ~Handle() {
        if (m_handle) WinHttpCloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HINTERNET get() const { return m_handle; }

private:
    HINTERNET m_handle;
};

int Milliseconds(std::chrono::milliseconds limit) {
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(limit.count(), 1, 0x7fffffff));
}

// What WinHTTP's callback writes to for one request: the outcome of the operation in flight,
// and the buffer an operation reads into or writes from. It goes once both the request's
// owner has let go of it and the callback has said the handle closes, whichever comes last:
// a cancelled operation may still end (and write here) after the owner has returned.
struct Completion {
    enum State { kOpen, kLetGo, kClosed };
    HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> state{kOpen};
    DWORD error = 0;  // 0 when the operation succeeded
    DWORD bytes = 0;
    char buffer[kChunk];
    ~Completion() {
        if (done) CloseHandle(done);
    }
};

void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, void* info, DWORD length) {
    auto* completion = reinterpret_cast<Completion*>(context);
    if (!completion) return;
    switch (status) {
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        completion->error = 0;
        completion->bytes = 0;
        SetEvent(completion->done);
        break;
    case WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
        completion->error = 0;
        completion->bytes = *static_cast<DWORD*>(info);
        SetEvent(completion->done);
        break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        completion->error = 0;
        completion->bytes = length;
        SetEvent(completion->done);
        break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
        completion->error = static_cast<WINHTTP_ASYNC_RESULT*>(info)->dwError;
        SetEvent(completion->done);
        break;
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
        if (completion->state.exchange(Completion::kClosed) == Completion::kLetGo) delete completion;
        break;
    default: break;
    }
}

// The request and what its callback writes to. Closing it ends the operation in flight, at once
// on Windows; wine lets that operation run to its own end first, so nobody waits for it.
class AsyncRequest {
public:
    AsyncRequest(HINTERNET request, const HttpCancel* cancel, Clock::time_point deadline)
        : m_request(request), m_cancel(cancel), m_deadline(deadline), m_completion(new Completion) {
        const DWORD_PTR context = reinterpret_cast<DWORD_PTR>(m_completion);
        if (!m_completion->done ||
            WinHttpSetStatusCallback(m_request, OnStatus,
                                     WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES,
                                     0) == WINHTTP_INVALID_STATUS_CALLBACK ||
            !WinHttpSetOption(m_request, WINHTTP_OPTION_CONTEXT_VALUE, const_cast<DWORD_PTR*>(&context),
                              sizeof context)) {
            // Without its context the callback writes nothing: the completion may go at once.
            const DWORD error = GetLastError();
            WinHttpCloseHandle(m_request);
            delete m_completion;
            Fail(error);
        }
    }
    ~AsyncRequest() {
        WinHttpCloseHandle(m_request);
        if (m_completion->state.exchange(Completion::kLetGo) == Completion::kClosed) delete m_completion;
    }
    AsyncRequest(const AsyncRequest&) = delete;
    AsyncRequest& operator=(const AsyncRequest&) = delete;

    HINTERNET get() const { return m_request; }
    char* Buffer() const { return m_completion->buffer; }

    // Waits for the operation just started (its call returned true), watching the cancel and the
    // deadline; the bytes it reports. Throws on its error, a cancel or the deadline.
    DWORD Await() const {
        while (WaitForSingleObject(m_completion->done, 50) != WAIT_OBJECT_0) {
            if (m_cancel && m_cancel->Cancelled())
                throw ports::HttpTransportError(ports::HttpFailureKind::Other, "cancelled");
            if (Clock::now() >= m_deadline) FailTimedOut();
        }
        if (m_completion->error) Fail(m_completion->error);
        return m_completion->bytes;
    }
    // Starts an operation (its call's result given) and waits for it.
    DWORD Run(BOOL started) const {
        if (!started) Fail(GetLastError());
        return Await();
    }

private:
    HINTERNET m_request;
    const HttpCancel* m_cancel;
    Clock::time_point m_deadline;
    Completion* m_completion;
};

bool IsLoopbackName(const std::string& host) {
    std::string lower = host;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "localhost" || lower.ends_with(".localhost");
}

}  // namespace

HttpAnswer Transfer(const HttpRequest& request, const HttpLimits& limits, std::size_t maxBody, HttpCancel* cancel) {
    if (cancel && cancel->Cancelled()) throw ports::HttpTransportError(ports::HttpFailureKind::Other, "cancelled");
    const auto deadline = Clock::now() + limits.total;
    if (!Session()) Fail(GetLastError());
    const bool loopback = IsLoopbackName(request.host);
    const Handle connection(WinHttpConnect(Session(), loopback ? L"127.0.0.1" : WideOf(request.host).c_str(),
                                           static_cast<INTERNET_PORT>(request.port), 0));
    if (!connection.get()) Fail(GetLastError());
    // The target is sent as given: the caller has encoded it.
    const HINTERNET opened = WinHttpOpenRequest(
        connection.get(), request.verb, WideOf(request.target).c_str(), nullptr, WINHTTP_NO_REFERER,
        WINHTTP_DEFAULT_ACCEPT_TYPES,
        WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY | (request.secure ? WINHTTP_FLAG_SECURE : 0));
    if (!opened) Fail(GetLastError());
    const AsyncRequest running(opened, cancel, deadline);

    // Waiting for the answer's head is "nothing moving" too: without this limit a silent peer
    // holds that wait for minutes, whatever the receive time-out says.
    const int connectMs = Milliseconds(limits.connect);
    const int idleMs = Milliseconds(limits.idle);
    DWORD waitMs = static_cast<DWORD>(idleMs);
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    // Each exchange on its own connection, closed after it.
    DWORD features = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_KEEP_ALIVE;
    if (!WinHttpSetTimeouts(running.get(), connectMs, connectMs, idleMs, idleMs) ||
        !WinHttpSetOption(running.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &waitMs, sizeof waitMs) ||
        !WinHttpSetOption(running.get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never) ||
        !WinHttpSetOption(running.get(), WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features))
        Fail(GetLastError());

    std::vector<std::string> headers = request.headers;
    const int defaultPort = request.secure ? 443 : 80;
    if (loopback)
        headers.push_back("Host: " + request.host +
                          (request.port == defaultPort ? "" : ":" + std::to_string(request.port)));
    for (const auto& header : headers)
        if (!WinHttpAddRequestHeaders(running.get(), WideOf(header).c_str(), static_cast<DWORD>(-1),
                                      WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE))
            Fail(GetLastError());

    running.Run(WinHttpSendRequest(running.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0,
                                   static_cast<DWORD>(request.body.size()), 0));
    for (std::size_t sent = 0; sent < request.body.size();) {
        // Copied, since a cancelled write may still read it after the caller has its body back.
        const DWORD chunk = static_cast<DWORD>(std::min(kChunk, request.body.size() - sent));
        std::memcpy(running.Buffer(), request.body.data() + sent, chunk);
        const DWORD written = running.Run(WinHttpWriteData(running.get(), running.Buffer(), chunk, nullptr));
        if (written == 0) Fail(ERROR_WINHTTP_CONNECTION_ERROR);
        sent += written;
    }
    running.Run(WinHttpReceiveResponse(running.get(), nullptr));

    HttpAnswer answer;
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!WinHttpQueryHeaders(running.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
        Fail(GetLastError());
    answer.status = static_cast<int>(status);

    while (answer.body.size() < maxBody) {
        // Asked first, so that a read never waits for more than has come.
        const DWORD available = running.Run(WinHttpQueryDataAvailable(running.get(), nullptr));
        if (available == 0) break;
        const DWORD room = static_cast<DWORD>(std::min({kChunk, maxBody - answer.body.size(), std::size_t{available}}));
        const DWORD got = running.Run(WinHttpReadData(running.get(), running.Buffer(), room, nullptr));
        if (got == 0) break;
        answer.body.append(running.Buffer(), got);
    }
    return answer;
}

}  // namespace platform_win32
