#include "VersionCheck.h"

#include "platform/profile/Utf16.h"

namespace {

std::u16string Utf8Value(const ServiceReply& reply, std::string_view pattern, std::size_t limit, char endChar) {
    return text::FromUtf8(FindReplyValue(reply, pattern, limit, endChar));
}

}  // namespace

AboutContent CheckVersion(ServiceClient& client, ports::MessageBox& owner) {
    AboutContent content;
    content.currentVersion = ProgramVersion();

    CServiceRequest request = client.NewRequest();
    request.MakeSignature(kVersionCheck);
    const std::string body = *request.MakeBody(kVersionCheck);
    ServiceReply reply;
    try {
        reply = client.Post(kVersionCheckPath, body, owner, kCannotConnectMessage);
    } catch (const ports::HttpTransportError& error) {
        ShowTransportError(owner, error);
        return content;
    }
    if (!reply.text) return content;

    if (ReplyHasCode(reply, "0")) {
        content.description = Utf8Value(reply, "\"vDesc\":\"", 1024, '"');
        content.downloadAddress = Utf8Value(reply, "\"appUrl\":\"", 1024, '"');
        content.newestVersion = Utf8Value(reply, "\"version\":\"", 16, '"');
        const std::u16string level = Utf8Value(reply, "\"needUpdate\":", 8, ',');
        if (level == u"2") {
            std::u16string message = u"您必须升级到%s版本,否则您将无法上传Vomi!";
            content.compulsoryUpdateMessage = message.replace(message.find(u"%s"), 2, content.newestVersion);
            content.updateEnabled = true;
        } else if (level == u"1") {
            content.updateEnabled = true;
        } else if (level == u"0") {
            content.newestVersion = content.currentVersion;
            content.description = u"已是最新版本";
        }
    } else if (ReplyHasCode(reply, "2222")) {
        content.newestVersion = content.currentVersion;
        content.description = u"已是最新版本";
    } else if (ReplyHasCode(reply, "1000")) {
        content.newestVersion = u"无法检测";
        content.description = u"用户已在其他PC上登录";
    } else if (ReplyHasCode(reply, "3333")) {
        content.newestVersion = u"无法检测";
        content.description = u"登录过期，请重新登录";
    }
    return content;
}

void OpenDownloadAddress(ports::ProcessLauncher& launcher, const std::u16string& address) {
    if (!address.empty()) launcher.ShellOpen(text::ToUtf8(address));
}
