/*
 * Asks the service whether a newer program version exists and turns the reply into the texts and
 * button state of the About dialog. CheckVersion sends one signed request, tests the reply's error
 * code and fills AboutContent; what the reply does not decide keeps its default. The download
 * address is stored as received and is checked only when OpenDownloadAddress runs.
 */
#include "VersionCheck.h"

#include "platform/profile/Utf16.h"

namespace {

std::u16string Utf8Value(const ServiceReply& reply, std::string_view pattern, std::size_t limit, char endChar) {
    return text::FromUtf8(FindReplyValue(reply, pattern, limit, endChar));
}

// Only a web address goes to the shell's open: any other target the service sent would open a
// file or run a program on this machine.
bool IsWebAddress(std::u16string_view address) {
    auto startsWith = [&](std::u16string_view scheme) {
        if (address.size() <= scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            char16_t c = address[i];
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
            if (c != scheme[i]) return false;
        }
        return true;
    };
    if (!startsWith(u"http://") && !startsWith(u"https://")) return false;
    for (char16_t c : address)
        if (c <= u' ' || c == 0x7F) return false;
    return true;
}

}  // namespace

AboutContent CheckVersion(ServiceClient& client, ports::MessageBox& owner) {
    AboutContent content;
    content.currentVersion = ProgramVersion();

    CServiceRequest request = client.NewRequest();
    const auto answer = client.Call(request, kVersionCheck, owner, kCannotConnectMessage);
    if (!answer || !answer->text) return content;
    const ServiceReply& reply = *answer;

    if (ReplyHasCode(reply, "0")) {
        content.description = Utf8Value(reply, "\"vDesc\":\"", 1024, '"');
        content.downloadAddress = Utf8Value(reply, "\"appUrl\":\"", 1024, '"');
        content.newestVersion = Utf8Value(reply, "\"version\":\"", 16, '"');
        // The level is an unquoted number, so its value ends at the comma rather than at a quote.
        const std::u16string level = Utf8Value(reply, "\"needUpdate\":", 8, ',');
        if (level == u"2") {
            std::u16string message = u"您必须升级到%s版本,否则您将无法上传Vomi!";
            // The literal above contains "%s", so find succeeds; with npos, replace would throw
            // std::out_of_range.
            content.compulsoryUpdateMessage = message.replace(message.find(u"%s"), 2, content.newestVersion);
            content.updateEnabled = true;
        } else if (level == u"1") {
            content.updateEnabled = true;
        } else if (level == u"0") {
            // Overwrites the version and description read from the reply; the button stays
            // disabled.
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
    if (IsWebAddress(address)) launcher.ShellOpen(text::ToUtf8(address));
}
