// Fetch on Windows, over WinHTTP as a Windows phone application's peer would see it.
#include <charconv>

#include "Fetch.h"
#include "platform/ports/HttpExchange.h"
#include "platform/win32/WinHttpTransfer.h"

// Splits the address by hand into host, port and path and fetches it with one GET. Status 0 with
// an empty body stands for both an address that is not plain http and a transport failure.
std::pair<long, std::string> Fetch(const std::string& address) {
    const std::string scheme = "http://";
    if (address.rfind(scheme, 0) != 0) return {0, {}};
    const std::size_t slash = address.find('/', scheme.size());
    const std::string authority = address.substr(scheme.size(), slash - scheme.size());
    const std::size_t colon = authority.rfind(':');
    int port = 80;
    if (colon != std::string::npos)
        std::from_chars(authority.data() + colon + 1, authority.data() + authority.size(), port);
    platform_win32::HttpRequest request{
        L"GET", false, authority.substr(0, colon), port, slash == std::string::npos ? "/" : address.substr(slash),
        {},     {}};
    const platform_win32::HttpLimits limits{std::chrono::seconds(10), std::chrono::seconds(30),
                                            std::chrono::seconds(60)};
    try {
        auto answer = platform_win32::Transfer(request, limits, 64 * 1024 * 1024);
        return {answer.status, std::move(answer.body)};
    } catch (const ports::HttpTransportError&) {
        return {0, {}};
    }
}
