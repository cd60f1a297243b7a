/*
 * Prepares requests to the web service and sends them over the HTTP exchange. NewRequest hands out
 * a request holding the common parameters; the caller adds its own and passes it to Call, which
 * signs it, builds the body and posts it through Post. Transport failures end in Call as a message
 * box.
 */
#include "ServiceClient.h"

#include "platform/profile/Utf16.h"

CServiceRequest ServiceClient::NewRequest() const {
    CServiceRequest request(m_codePages, m_storedForms, m_configuration);
    request.SetAppKey(text::FromUtf8(m_configuration.AppKey()));
    request.SetPlatform(u"pc");
    request.SetV(InterfaceVersion());
    return request;
}

namespace {

std::string_view PathOf(RequestKind kind) {
    switch (kind) {
    case kUserLogin:
        return kUserLoginPath;
    case kAutoLogin:
        return kAutoLoginPath;
    case kVersionCheck:
        return kVersionCheckPath;
    case kClipRegistration:
        return kClipRegistrationPath;
    }
    return {};
}

}  // namespace

std::optional<ServiceReply> ServiceClient::Call(CServiceRequest& request, RequestKind kind, ports::MessageBox& owner,
                                                std::u16string_view statusMessage) {
    request.MakeSignature(kind);
    // The dereference relies on `kind` being one of the four RequestKind values, for which
    // MakeBody returns a body.
    const std::string body = *request.MakeBody(kind);
    try {
        return Post(PathOf(kind), body, owner, statusMessage);
    } catch (const ports::HttpTransportError& error) {
        ShowTransportError(owner, error);
        return std::nullopt;
    }
}

ServiceReply ServiceClient::Post(std::string_view path, const std::string& body, ports::MessageBox& owner,
                                 std::u16string_view statusMessage) {
    return PostForm(m_exchange, ServiceAddress(m_configuration.ServiceHost(), path), body, owner, statusMessage);
}
