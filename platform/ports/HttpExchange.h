#pragma once
#include <stdexcept>
#include <string>

namespace ports {

// A transport failure (no host, refused, broken, timed out). The one error allowed to travel
// as an exception; callers catch it where they decide what happens next, never in a worker's
// unwinding. what() is the system's text for it.
class HttpTransportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HttpReply {
    int status = 0;
    std::string body;  // whole body, cut at 1 MiB
};

// One synchronous POST on the calling thread.
class HttpExchange {
public:
    virtual ~HttpExchange() = default;
    // Throws HttpTransportError on transport failure. An address that does not parse sends
    // nothing and throws as well.
    virtual HttpReply Post(const std::string& host, int port, const std::string& path, const std::string& header,
                           const std::string& body) = 0;
};

}  // namespace ports
