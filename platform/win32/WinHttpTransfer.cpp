#include "WinHttpTransfer.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <utility>

#include "platform/ports/HttpExchange.h"
#include "platform/profile/Utf16.h"

namespace platform_win32 {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kChunk = 64 * 1024;

std::wstring Wide(std::string_view utf8) {
    const std::u16string text = text::FromUtf8(utf8);
    return std::wstring(text.begin(), text.end());
}

std::string Utf8(const wchar_t* wide, std::size_t length) {
    return text::ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide), length));
}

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
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
            (ours ? FORMAT_MESSAGE_FROM_HMODULE : FORMAT_MESSAGE_FROM_SYSTEM),
        ours ? GetModuleHandleW(L"winhttp.dll") : nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string detail = length ? Utf8(text, length) : std::string();
    LocalFree(text);
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r' || detail.back() == ' ')) detail.pop_back();
    return (detail.empty() ? "error" : detail) + " (" + std::to_string(error) + ")";
}

[[noreturn]] void Fail(DWORD error) { throw ports::HttpTransportError(KindOf(error), Describe(error)); }
[[noreturn]] void FailTimedOut() { Fail(ERROR_WINHTTP_TIMEOUT); }

HINTERNET Session() {
    // One session for the process, thread-safe, closed by the system at exit.
    static const HINTERNET session = WinHttpOpen(L"Vomicam", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                                 WINHTTP_NO_PROXY_BYPASS, 0);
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

}  // namespace

// The request as the cancel sees it: a cancel closes its handle, which ends a blocking call on
// it (WinHTTP's documented way to stop a synchronous request); each step looks first.
class RunningRequest {
public:
    RunningRequest(HINTERNET request, HttpCancel* cancel) : m_request(request), m_cancel(cancel) {
        if (!m_cancel) return;
        const std::lock_guard lock(m_cancel->m_mutex);
        if (m_cancel->m_cancelled) {
            WinHttpCloseHandle(m_request);
            m_request = nullptr;
            return;
        }
        m_cancel->m_request = m_request;
    }
    ~RunningRequest() {
        if (m_cancel) {
            const std::lock_guard lock(m_cancel->m_mutex);
            if (m_cancel->m_request == nullptr) return;  // the cancel closed it
            m_cancel->m_request = nullptr;
        }
        if (m_request) WinHttpCloseHandle(m_request);
    }
    RunningRequest(const RunningRequest&) = delete;
    RunningRequest& operator=(const RunningRequest&) = delete;

    // The handle for the next step; throws when the transfer was cancelled.
    HINTERNET Next() const {
        if (m_cancel && m_cancel->Cancelled()) throw ports::HttpTransportError(ports::HttpFailureKind::Other, "cancelled");
        return m_request;
    }
    // A failed step: cancelled, or the error it reports.
    [[noreturn]] void Failed() const {
        const DWORD error = GetLastError();
        Next();
        Fail(error);
    }

private:
    HINTERNET m_request;
    HttpCancel* m_cancel;
};

void HttpCancel::Cancel() {
    const std::lock_guard lock(m_mutex);
    m_cancelled = true;
    if (m_request) WinHttpCloseHandle(std::exchange(m_request, nullptr));
}

bool HttpCancel::Cancelled() const {
    const std::lock_guard lock(m_mutex);
    return m_cancelled;
}

bool IsLoopbackName(const std::string& host) {
    std::string lower = host;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "localhost" || lower.ends_with(".localhost");
}

HttpAnswer Transfer(const HttpRequest& request, const HttpLimits& limits, std::size_t maxBody, HttpCancel* cancel) {
    const auto deadline = Clock::now() + limits.total;
    if (!Session()) Fail(GetLastError());
    const bool loopback = IsLoopbackName(request.host);
    const Handle connection(WinHttpConnect(Session(), loopback ? L"127.0.0.1" : Wide(request.host).c_str(),
                                           static_cast<INTERNET_PORT>(request.port), 0));
    if (!connection.get()) Fail(GetLastError());
    // The target is sent as given: the caller has encoded it.
    const HINTERNET opened =
        WinHttpOpenRequest(connection.get(), request.verb, Wide(request.target).c_str(), nullptr, WINHTTP_NO_REFERER,
                           WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY);
    if (!opened) Fail(GetLastError());
    const RunningRequest running(opened, cancel);

    const int connectMs = Milliseconds(limits.connect);
    const int idleMs = Milliseconds(limits.idle);
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    // Each exchange on its own connection, closed after it, as the port promises.
    DWORD noCookies = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_KEEP_ALIVE;
    if (!WinHttpSetTimeouts(running.Next(), connectMs, connectMs, idleMs, idleMs) ||
        !WinHttpSetOption(running.Next(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never) ||
        !WinHttpSetOption(running.Next(), WINHTTP_OPTION_DISABLE_FEATURE, &noCookies, sizeof noCookies))
        running.Failed();

    std::vector<std::string> headers = request.headers;
    if (loopback) headers.push_back("Host: " + request.host + (request.port == 80 ? "" : ":" + std::to_string(request.port)));
    for (const auto& header : headers)
        if (!WinHttpAddRequestHeaders(running.Next(), Wide(header).c_str(), static_cast<DWORD>(-1),
                                      WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE))
            running.Failed();

    if (!WinHttpSendRequest(running.Next(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0,
                            static_cast<DWORD>(request.body.size()), 0))
        running.Failed();
    for (std::size_t sent = 0; sent < request.body.size();) {
        if (Clock::now() >= deadline) FailTimedOut();
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min(kChunk, request.body.size() - sent));
        if (!WinHttpWriteData(running.Next(), request.body.data() + sent, chunk, &written) || written == 0)
            running.Failed();
        sent += written;
    }

    // Without this limit a silent peer holds the answer's wait for minutes, whatever the
    // receive time-out says.
    DWORD waitMs = static_cast<DWORD>(Milliseconds(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())));
    if (!WinHttpSetOption(running.Next(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &waitMs, sizeof waitMs) ||
        !WinHttpReceiveResponse(running.Next(), nullptr))
        running.Failed();

    HttpAnswer answer;
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!WinHttpQueryHeaders(running.Next(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
        running.Failed();
    answer.status = static_cast<int>(status);

    char buffer[kChunk];
    while (answer.body.size() < maxBody) {
        if (Clock::now() >= deadline) FailTimedOut();
        // Asked first, so that a read never waits for more than has come.
        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(running.Next(), &available)) running.Failed();
        if (available == 0) break;
        DWORD got = 0;
        const DWORD room = static_cast<DWORD>(std::min({sizeof buffer, maxBody - answer.body.size(), std::size_t{available}}));
        if (!WinHttpReadData(running.Next(), buffer, room, &got)) running.Failed();
        if (got == 0) break;
        answer.body.append(buffer, got);
    }
    return answer;
}

}  // namespace platform_win32
