/*
 * Sends one form POST and reads values out of the raw reply text. PostForm takes an address apart,
 * posts the body and turns the answer into a ServiceReply, which ReplyHasCode and FindReplyValue
 * then search as plain text. Both searches go through TextOf, so a reply without text reads as
 * empty.
 */
#include "ServiceExchange.h"

#include <charconv>

#include "TransportFailure.h"

namespace {

struct ParsedAddress {
    std::string host;
    // Stays 80 when the address names no port; ServiceAddress writes one every time.
    int port = 80;
    std::string path;
};

bool IsHostName(std::string_view host) {
    if (host.empty()) return false;
    for (char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
              c == '_'))
            return false;
    return true;
}

// Only what the service's addresses use: no user part, no query, no fragment, so a host
// setting can never redirect the request elsewhere.
std::optional<ParsedAddress> ParseAddress(std::string_view address) {
    constexpr std::string_view scheme = "http://";
    if (address.substr(0, scheme.size()) != scheme) return std::nullopt;
    address.remove_prefix(scheme.size());
    const auto slash = address.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    std::string_view authority = address.substr(0, slash);
    ParsedAddress parsed;
    parsed.path = std::string(address.substr(slash));
    // The cast keeps bytes above 0x7F from comparing as negative where char is signed, which would
    // refuse them as control characters.
    for (char c : parsed.path)
        if (static_cast<unsigned char>(c) <= ' ' || c == '?' || c == '#' || c == 0x7F) return std::nullopt;
    const auto colon = authority.rfind(':');
    if (colon != std::string_view::npos) {
        const std::string_view digits = authority.substr(colon + 1);
        // from_chars accepts a numeric prefix, so `end` must also reach the last digit: "8080x"
        // stops at the x and is refused. 0 and 65536 convert but fail the range test.
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed.port);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || parsed.port < 1 ||
            parsed.port > 65535)
            return std::nullopt;
        authority = authority.substr(0, colon);
    }
    // Checked after the port is cut off, since ':' is not a host character.
    if (!IsHostName(authority)) return std::nullopt;
    parsed.host = std::string(authority);
    return parsed;
}

// Replaces the first "%d" only: status 404 turns "错误码：%d" into "错误码：404".
std::u16string WithNumber(std::u16string_view format, std::uint32_t number) {
    std::u16string text(format);
    const auto at = text.find(u"%d");
    if (at == std::u16string::npos) return text;
    const std::string digits = std::to_string(number);
    return text.replace(at, 2, std::u16string(digits.begin(), digits.end()));
}

// The view points into reply.text, so it is valid only while the reply lives.
std::string_view TextOf(const ServiceReply& reply) {
    if (!reply.text) return {};
    const std::string_view text = *reply.text;
    return text.substr(0, text.find('\0'));
}

}  // namespace

std::string ServiceAddress(std::string_view host, std::string_view path) {
    if (!IsHostName(host)) return {};
    return "http://" + std::string(host) + ":" + std::to_string(kServicePort) + std::string(path);
}

ServiceReply PostForm(ports::HttpExchange& exchange, std::string_view address, const std::string& body,
                      ports::MessageBox& owner, std::u16string_view statusMessage) {
    ServiceReply reply;
    const auto parsed = ParseAddress(address);
    if (!parsed) return reply;
    const ports::HttpReply answer = exchange.Post(parsed->host, parsed->port, parsed->path,
                                                  "Content-Type: application/x-www-form-urlencoded", body);
    // Set only once Post has returned; if it throws, the exception passes to the caller and no
    // reply exists.
    reply.sent = true;
    reply.status = static_cast<std::uint32_t>(answer.status);
    if (reply.status != 200) {
        owner.Show(WithNumber(statusMessage, reply.status));
        return reply;
    }
    if (!answer.body.empty()) reply.text = answer.body;
    return reply;
}

bool ReplyHasCode(const ServiceReply& reply, std::string_view code) {
    const std::string pattern = "\"errCode\":\"" + std::string(code) + "\"";
    return TextOf(reply).find(pattern) != std::string_view::npos;
}

std::string FindReplyValue(const ServiceReply& reply, std::string_view pattern, std::size_t limit, char endChar) {
    const std::string_view text = TextOf(reply);
    const auto at = text.find(pattern);
    if (at == std::string_view::npos) return {};
    // substr clips the count to what is left, and a missing endChar keeps the whole piece. With
    // limit 8 and endChar ',', the bytes `1,"x":5` after the pattern give "1".
    const std::string_view copied = text.substr(at + pattern.size(), limit);
    return std::string(copied.substr(0, copied.find(endChar)));
}

void ShowTransportError(ports::MessageBox& owner, const ports::HttpTransportError& error) {
    owner.Show(TransportFailureMessage(error));
}
