#pragma once
#include "platform/ports/HttpExchange.h"
#include "platform/profile/Configuration.h"

namespace platform_win32 {

// The HTTP exchange over WinHTTP: plain HTTP, the system's proxy settings, no redirects, no
// cache. Time-outs come from the configuration at each exchange: ConnectTimeoutMs for the
// connection, IdleTimeoutMs for nothing moving, TotalTimeoutMs for the whole.
class WinHttpExchange : public ports::HttpExchange {
public:
    explicit WinHttpExchange(const Configuration& configuration) : m_configuration(configuration) {}

    ports::HttpReply Post(const std::string& host, int port, const std::string& path, const std::string& header,
                          const std::string& body) override;

private:
    const Configuration& m_configuration;
};

}  // namespace platform_win32
