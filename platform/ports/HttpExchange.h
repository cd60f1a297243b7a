#pragma once
#include <stdexcept>
#include <string>

namespace ports {

// What went wrong below HTTP, so the program can say it in the user's language.
enum class HttpFailureKind { CannotConnect, TimedOut, NameNotFound, ConnectionReset, Other };

// A transport failure (no host, refused, broken, timed out). The one error allowed to travel
// as an exception; callers catch it where they decide what happens next, and a worker thread
// catches it before it ends. what() is the system's own detail for it, never empty.
class HttpTransportError : public std::runtime_error {
public:
    HttpTransportError(HttpFailureKind kind, const std::string& detail) : std::runtime_error(detail), m_kind(kind) {}
    HttpFailureKind Kind() const { return m_kind; }

private:
    HttpFailureKind m_kind;
};

struct HttpReply {
    int status = 0;
    std::string body;  // the whole body, cut after its first kMaxBody bytes
};

// One synchronous HTTP POST on the calling thread; safe to use from several threads, each
// exchange on its own connection. Redirects are not followed.
class HttpExchange {
public:
    static constexpr std::size_t kMaxBody = 1024 * 1024;

    virtual ~HttpExchange() = default;
    // host is a name or address, path begins with '/'; both are checked by the caller.
    // header is one "Name: value" line. Throws HttpTransportError on transport failure.
    virtual HttpReply Post(const std::string& host, int port, const std::string& path, const std::string& header,
                           const std::string& body) = 0;
};

}  // namespace ports
