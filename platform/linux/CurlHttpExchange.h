#pragma once
#include "platform/ports/HttpExchange.h"
#include "platform/profile/Configuration.h"

namespace platform_linux {

// The HTTP exchange over libcurl: plain HTTP, the system's proxy settings, no redirects, no
// cache. Time-outs come from the configuration at each exchange: ConnectTimeoutMs for the
// connection, IdleTimeoutMs as "nothing moved for this long" (checked about once a second).
// Make one at start-up, on the main thread, before any worker exists.
class CurlHttpExchange : public ports::HttpExchange {
public:
    explicit CurlHttpExchange(const Configuration& configuration);
    ~CurlHttpExchange() override;
    CurlHttpExchange(const CurlHttpExchange&) = delete;
    CurlHttpExchange& operator=(const CurlHttpExchange&) = delete;

    ports::HttpReply Post(const std::string& host, int port, const std::string& path, const std::string& header,
                          const std::string& body) override;

private:
    const Configuration& m_configuration;
};

}  // namespace platform_linux
