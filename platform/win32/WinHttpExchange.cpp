#include "WinHttpExchange.h"

#include "WinHttpTransfer.h"

namespace platform_win32 {

ports::HttpReply WinHttpExchange::Post(const std::string& host, int port, const std::string& path,
                                       const std::string& header, const std::string& body) {
    const HttpLimits limits{LimitOf(m_configuration.HttpConnectTimeoutMs(), 60000),
                            LimitOf(m_configuration.HttpIdleTimeoutMs(), 30000),
                            LimitOf(m_configuration.HttpTotalTimeoutMs(), 90000)};
    const HttpRequest request{
        L"POST", false, host, port, path, {header}, std::as_bytes(std::span(body.data(), body.size()))};
    HttpAnswer answer = Transfer(request, limits, kMaxBody);
    return {answer.status, std::move(answer.body)};
}

}  // namespace platform_win32
