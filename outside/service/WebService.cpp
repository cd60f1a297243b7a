/*
 * Answers the form operations with JSON. Handle picks the operation's field layout, splits the
 * body by it and checks appKey, imei and signature; except for pcUserLogin it then looks up the
 * token before calling the operation's method. Refusals carry status 200 and an errCode, while an
 * unknown operation gets 404. The methods only read the options and users; the state that changes
 * between requests is the token book, which does its own locking.
 */
#include "WebService.h"

#include <cstdio>

namespace {

const std::map<std::string, FormLayout>& Layouts() {
    // In each layout the first list includes signature; the second leaves it out and is in
    // alphabetical order. Being a local static, the table is built once, even when several threads
    // arrive together.
    static const std::map<std::string, FormLayout> layouts = {
        {"pcUserLogin",
         {{"appKey", "loginName", "password", "platform", "v", "signature", "imei"},
          {"appKey", "imei", "loginName", "password", "platform", "v"}}},
        {"addPcVomi",
         {{"appKey", "platform", "v", "signature", "imei", "kestroUrl", "thumbUrl", "pcAccessToken"},
          {"appKey", "imei", "kestroUrl", "pcAccessToken", "platform", "thumbUrl", "v"}}},
        {"pcAutoLogin",
         {{"appKey", "platform", "v", "signature", "imei", "pcAccessToken"},
          {"appKey", "imei", "pcAccessToken", "platform", "v"}}},
        {"getPcNewVersion",
         {{"appKey", "platform", "v", "version", "signature", "imei", "pcAccessToken"},
          {"appKey", "imei", "pcAccessToken", "platform", "v", "version"}}},
    };
    return layouts;
}

std::string Quoted(const std::string& text) {
    std::string json = "\"";
    // Unsigned, so that UTF-8 bytes from 0x80 up do not look negative and fall into the
    // control-character branch; they pass through unchanged.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            json += escape;
        } else {
            json += static_cast<char>(c);
        }
    }
    return json + "\"";
}

// The code is inserted without escaping, so it must hold no quotes or backslashes; the message
// goes through Quoted.
WebService::Answer Failure(const char* code, const char* message) {
    return {200, std::string("{\"errCode\":\"") + code + "\",\"errMsg\":" + Quoted(message) + "}"};
}

WebService::Answer TokenFailure(TokenBook::Check check) {
    switch (check) {
        case TokenBook::Check::Replaced:
            return Failure("1000", "logged in on another PC");
        case TokenBook::Check::Expired:
            return Failure("3333", "login expired");
        default:
            return Failure(kNotLoggedIn, "not logged in");
    }
}

// The value a Base64 field carries: the address's bytes and one terminating zero byte.
std::optional<std::string> Address(const std::string& base64) {
    auto bytes = DecodeBase64(base64);
    // The bytes 'a', 'b', 0 give "ab". A lone zero byte gives an empty address, which passes here
    // and is refused by Registration.
    if (!bytes || bytes->empty() || bytes->back() != '\0') return std::nullopt;
    bytes->pop_back();
    return bytes;
}

}  // namespace

// The lifetime is read from m_options because the parameter has already been moved from. That
// relies on m_options being declared before m_tokens.
WebService::WebService(StandInOptions options, std::map<std::string, ServiceUser> users)
    : m_options(std::move(options)), m_users(std::move(users)), m_tokens(m_options.tokenLifetimeSeconds) {}

WebService::Answer WebService::Handle(const std::string& operation, const std::string& body) {
    const auto layout = Layouts().find(operation);
    if (layout == Layouts().end()) return {404, ""};
    auto form = SplitForm(body, layout->second);
    if (!form) return Failure(kMalformedForm, "malformed form");
    // The order of the checks decides the code: a wrong appKey together with a bad signature
    // answers 9002, not 9001.
    if ((*form)["appKey"] != m_options.appKey) return Failure(kUnknownAppKey, "unknown appKey");
    if ((*form)["imei"] != m_options.imei) return Failure(kUnknownDevice, "unknown device");
    if ((*form)["signature"] != ExpectedSignature(*form, layout->second, m_options.secret))
        return Failure(kBadSignature, "bad signature");

    // Login has to come before the token lookup: its layout has no pcAccessToken field.
    if (operation == "pcUserLogin") return UserLogin(*form);
    const TokenBook::Holder holder = m_tokens.Look((*form)["pcAccessToken"]);
    if (holder.check != TokenBook::Check::Valid) return TokenFailure(holder.check);
    if (operation == "getPcNewVersion") return VersionCheck(*form);
    if (operation == "pcAutoLogin") return AutoLogin(holder.user);
    // The layout lookup admitted four names and three are handled above, so this is addPcVomi.
    return Registration(*form);
}

WebService::Answer WebService::UserLogin(std::map<std::string, std::string>& form) {
    const auto user = m_users.find(form["loginName"]);
    if (user == m_users.end()) return Failure("2233", "user does not exist");
    // The comparison is case-sensitive and the stored digest is upper case, so the same digest in
    // lower case is refused.
    if (form["password"] != user->second.passwordMd5) return Failure("2222", "wrong password");
    const std::string token = m_tokens.Issue(user->first);
    return {200, "{\"errCode\":\"0\",\"errMsg\":\"ok\",\"object\":{\"pcAccessToken\":" + Quoted(token) +
                     ",\"nickName\":" + Quoted(user->second.nickname) + "}}"};
}

// Swaps a valid token for a fresh one; the token just presented counts as Replaced from then on.
// Here "object" is the token itself, with nickName beside it, whereas UserLogin nests both inside
// "object".
WebService::Answer WebService::AutoLogin(const std::string& userName) {
    const std::string token = m_tokens.Issue(userName);
    const auto user = m_users.find(userName);
    const std::string nickname = user == m_users.end() ? std::string() : user->second.nickname;
    return {200, "{\"errCode\":\"0\",\"errMsg\":\"ok\",\"object\":" + Quoted(token) +
                     ",\"nickName\":" + Quoted(nickname) + "}"};
}

WebService::Answer WebService::VersionCheck(const std::map<std::string, std::string>& form) {
    // Versions are compared for equality, not order, so every other version string gets the update
    // answer. There needUpdate goes in unquoted and must itself be valid JSON, such as true or a
    // number.
    if (form.at("version") == m_options.newestVersion) return Failure("2222", "already the newest version");
    return {200, "{\"errCode\":\"0\",\"errMsg\":\"ok\",\"object\":{\"needUpdate\":" + m_options.needUpdate +
                     ",\"version\":" + Quoted(m_options.newestVersion) +
                     ",\"vDesc\":" + Quoted(m_options.versionDescription) +
                     ",\"appUrl\":" + Quoted(m_options.appUrl) + "}}"};
}

WebService::Answer WebService::Registration(const std::map<std::string, std::string>& form) {
    const auto video = Address(form.at("kestroUrl"));
    const auto thumb = Address(form.at("thumbUrl"));
    if (!video || !thumb || video->empty() || thumb->empty()) return Failure(kBadAddress, "bad address");
    std::printf("registered %s %s\n", video->c_str(), thumb->c_str());
    // Output to a pipe is held in a buffer; the flush lets a reader see the line at once.
    std::fflush(stdout);
    return {200, "{\"errCode\":\"0\",\"errMsg\":\"ok\"}"};
}
