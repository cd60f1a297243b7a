#include "ServiceClient.h"

#include "platform/profile/Utf16.h"

CServiceRequest ServiceClient::NewRequest() const {
    CServiceRequest request(m_codePages, m_storedForms, m_configuration);
    request.SetAppKey(text::FromUtf8(m_configuration.AppKey()));
    request.SetPlatform(u"pc");
    request.SetV(InterfaceVersion());
    return request;
}

ServiceReply ServiceClient::Post(std::string_view path, const std::string& body, ports::MessageBox& owner,
                                 std::u16string_view statusMessage) {
    return PostForm(m_exchange, ServiceAddress(m_configuration.ServiceHost(), path), body, owner, statusMessage);
}
