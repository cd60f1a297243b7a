#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ports/HttpExchange.h"
#include "platform/ports/MessageBox.h"

// Operation paths of the web service, on port 8080 of the configured host.
inline constexpr std::string_view kUserLoginPath = "/vomi/app/vmuser/pcUserLogin";
inline constexpr std::string_view kAutoLoginPath = "/vomi/app/vmuser/pcAutoLogin";
inline constexpr std::string_view kVersionCheckPath = "/vomi/app/vmuser/getPcNewVersion";
inline constexpr std::string_view kClipRegistrationPath = "/vomi/app/pcvomi/addPcVomi";
inline constexpr int kServicePort = 8080;

// Status messages the callers hand to PostForm; "%d" takes the HTTP status.
inline constexpr std::u16string_view kCannotConnectMessage = u"无法连接服务器，错误码：%d";
inline constexpr std::u16string_view kPostFailedMessage = u"POST出错，错误码：%d";

// "http://<host>:8080<path>"; empty, which does not parse, when the host setting is not a
// plain name or address.
std::string ServiceAddress(std::string_view host, std::string_view path);

// The result of one exchange. Nothing was sent when the address did not parse.
struct ServiceReply {
    bool sent = false;
    std::uint32_t status = 0;
    // Present only for status 200 with at least one byte. Readers treat it as ending at its
    // first zero byte.
    std::optional<std::string> text;
};

// One form POST with "Content-Type: application/x-www-form-urlencoded". A status other than
// 200 is shown in a box on `owner` with statusMessage, "%d" replaced by the status. An address
// that does not parse ("http://", a host name or address, an optional port, a path) sends
// nothing and shows nothing. A transport failure throws ports::HttpTransportError.
ServiceReply PostForm(ports::HttpExchange& exchange, std::string_view address, const std::string& body,
                      ports::MessageBox& owner, std::u16string_view statusMessage);

// Whether the reply text holds "errCode":"<code>" in one piece.
bool ReplyHasCode(const ServiceReply& reply, std::string_view code);

// The bytes after the first occurrence of pattern: at most limit of them, ending before the
// first endChar among them. Empty when the pattern does not occur. Not a JSON reader: escapes
// stay as they are and the first occurrence anywhere wins.
std::string FindReplyValue(const ServiceReply& reply, std::string_view pattern, std::size_t limit, char endChar);

// Shows a transport failure in a box: the program's text for its kind, then the system's detail
// (TransportFailureMessage).
void ShowTransportError(ports::MessageBox& owner, const ports::HttpTransportError& error);
