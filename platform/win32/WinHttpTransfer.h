#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

// One HTTP request over WinHTTP on the calling thread, shared by the service's exchange and the
// object store's client. No redirects, no cookies, no cache, a connection of its own. A name
// under "localhost" is the loopback interface, as curl and browsers take it (the system's
// resolver may not know it), the Host header keeping the name. Transport failures throw
// ports::HttpTransportError with the kind of the port, whether wine or Windows reports them
// with WinHTTP's codes or with Winsock's.
namespace platform_win32 {

struct HttpLimits {
    std::chrono::milliseconds connect;
    std::chrono::milliseconds idle;   // nothing moved for this long
    std::chrono::milliseconds total;  // the whole exchange, so a peer that drips ends too
};

// A configured limit in milliseconds, the fallback where it is not above 0.
inline std::chrono::milliseconds LimitOf(int configured, int fallback) {
    return std::chrono::milliseconds(configured > 0 ? configured : fallback);
}

struct HttpRequest {
    const wchar_t* verb;  // L"POST", L"PUT"
    bool secure = false;  // https
    std::string host;     // a name or an address, as the Host header carries it
    int port = 80;
    std::string target;                // the path with its query, encoded, beginning with '/'
    std::vector<std::string> headers;  // "Name: value" lines
    std::span<const std::byte> body;
};

struct HttpAnswer {
    int status = 0;
    std::string body;  // cut after the first maxBody bytes
};

// Ends a running transfer from another thread within a twentieth of a second, and every later
// one at once.
class HttpCancel {
public:
    void Cancel() { m_cancelled = true; }
    bool Cancelled() const { return m_cancelled; }

private:
    std::atomic<bool> m_cancelled{false};
};

// Throws ports::HttpTransportError on a transport failure; a cancelled transfer throws one of
// kind Other with the detail "cancelled".
HttpAnswer Transfer(const HttpRequest& request, const HttpLimits& limits, std::size_t maxBody,
                    HttpCancel* cancel = nullptr);

}  // namespace platform_win32
