#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "ServiceExchange.h"
#include "ServiceRequest.h"
#include "KESTROUI/settings/StoredForms.h"
#include "platform/ports/CodePages.h"
#include "platform/ports/HttpExchange.h"
#include "platform/profile/Configuration.h"

// What every call to the web service needs, handed in once by the composition root. Each
// call reads the configuration at the moment of use. One per thread that talks to the service.
class ServiceClient {
public:
    ServiceClient(const Configuration& configuration, const ports::CodePages& codePages,
                  const StoredForms& storedForms, ports::HttpExchange& exchange)
        : m_configuration(configuration), m_codePages(codePages), m_storedForms(storedForms), m_exchange(exchange) {}

    // A request with appKey, platform "pc" and v already set, as every caller starts one.
    CServiceRequest NewRequest() const;
    // One call of an operation: signs the request, makes its body and posts it to the
    // operation's path. A transport failure is shown in a box on `owner` and comes back as no
    // reply, so it never travels further as an exception.
    std::optional<ServiceReply> Call(CServiceRequest& request, RequestKind kind, ports::MessageBox& owner,
                                     std::u16string_view statusMessage);
    // PostForm of a body as it is to the path on the configured host. Throws
    // ports::HttpTransportError on a transport failure.
    ServiceReply Post(std::string_view path, const std::string& body, ports::MessageBox& owner,
                      std::u16string_view statusMessage);

    const ports::CodePages& CodePages() const { return m_codePages; }

private:
    const Configuration& m_configuration;
    const ports::CodePages& m_codePages;
    const StoredForms& m_storedForms;
    ports::HttpExchange& m_exchange;
};
