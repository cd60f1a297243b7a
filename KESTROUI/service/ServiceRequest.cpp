/*
 * Collects the parameters of one service call and turns them into a signing text, its MD5
 * signature and a form body. The text setters store each value as UTF-16 and as OEM bytes, and
 * both later steps read the bytes. MakeSignature refreshes the token, the Base64 forms and the
 * program version as the kind needs them and leaves them in members, where MakeBody picks them up.
 * Each kind has one parameter list for signing and one for the body.
 */
#include "ServiceRequest.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "Base64.h"
#include "Md5.h"
#include "platform/profile/Utf16.h"

namespace {

// The text holds only ASCII digits and dots, so widening it byte by byte is correct.
std::u16string FormatVersion(int major, int minor, int patch) {
    const std::string text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    return std::u16string(text.begin(), text.end());
}

// The value's bytes and the terminating zero byte, as the service decodes them.
std::string Base64WithTerminator(const std::string& bytes) {
    std::string withZero = bytes;
    // The zero byte is encoded as data: in standard Base64 "ab" gives "YWIA" instead of "YWI=",
    // and an empty value still encodes one byte.
    withZero += '\0';
    return Base64Encode(reinterpret_cast<const std::uint8_t*>(withZero.data()), withZero.size());
}

// The pieces hold pointers, so each value must outlive the call; the callers pass members and
// locals. Nothing is put between pieces, which is why the body's names bring their own '&' and
// '='.
std::string Join(std::initializer_list<std::pair<const char*, const std::string*>> pieces) {
    std::string text;
    for (const auto& [name, value] : pieces) {
        text += name;
        text += *value;
    }
    return text;
}

}  // namespace

std::u16string InterfaceVersion() { return FormatVersion(1, 0, 0); }
std::u16string ProgramVersion() { return FormatVersion(1, 0, 1); }

std::string ToNarrow(const ports::CodePages& codePages, std::u16string_view text) { return codePages.ToOem(text); }

void CServiceRequest::Set(Value& value, std::u16string text) {
    // Converted before `text` is moved from; the other order would read a moved-from string.
    value.bytes = ToNarrow(m_codePages, text);
    value.text = std::move(text);
}

void CServiceRequest::SetAppKey(std::u16string text) { Set(m_appKey, std::move(text)); }
void CServiceRequest::SetV(std::u16string text) { Set(m_v, std::move(text)); }
void CServiceRequest::SetPlatform(std::u16string text) { Set(m_platform, std::move(text)); }
void CServiceRequest::SetLoginName(std::u16string text) { Set(m_loginName, std::move(text)); }
void CServiceRequest::SetKestroUrl(std::u16string text) { Set(m_kestroUrl, std::move(text)); }
void CServiceRequest::SetThumbUrl(std::u16string text) { Set(m_thumbUrl, std::move(text)); }

std::optional<std::string> CServiceRequest::MakeSignature(int kind) {
    // The range test relies on the four kinds being numbered 1 to 4 without a gap.
    if (kind < kUserLogin || kind > kVersionCheck) return std::nullopt;
    // The lists for kUserLogin hold no token, so the store is not read for it.
    if (kind != kUserLogin) m_pcAccessToken = text::ToUtf8(m_storedForms.ReadAccessToken());
    if (kind == kClipRegistration) {
        // Kept in members because the signature must cover the very strings that MakeBody writes.
        // A URL set after this point does not reach the body until MakeSignature runs again.
        m_kestroUrlBase64 = Base64WithTerminator(m_kestroUrl.bytes);
        m_thumbUrlBase64 = Base64WithTerminator(m_thumbUrl.bytes);
    }
    if (kind == kVersionCheck) Set(m_version, ProgramVersion());

    const std::string secret = m_configuration.Secret();
    const std::string imei = m_configuration.Imei();
    std::string signingText;
    // The names stand in alphabetical order in each list, without '=' or '&': appKey "k1" and imei
    // "7" begin the text as "appKeyk1imei7". Reordering a list changes the digest.
    switch (kind) {
        case kUserLogin:
            signingText = Join({{"appKey", &m_appKey.bytes},
                            {"imei", &imei},
                            {"loginName", &m_loginName.bytes},
                            {"password", &m_password},
                            {"platform", &m_platform.bytes},
                            {"v", &m_v.bytes}});
            break;
        case kClipRegistration:
            signingText = Join({{"appKey", &m_appKey.bytes},
                            {"imei", &imei},
                            {"kestroUrl", &m_kestroUrlBase64},
                            {"pcAccessToken", &m_pcAccessToken},
                            {"platform", &m_platform.bytes},
                            {"thumbUrl", &m_thumbUrlBase64},
                            {"v", &m_v.bytes}});
            break;
        case kAutoLogin:
            signingText = Join({{"appKey", &m_appKey.bytes},
                            {"imei", &imei},
                            {"pcAccessToken", &m_pcAccessToken},
                            {"platform", &m_platform.bytes},
                            {"v", &m_v.bytes}});
            break;
        // After the range test only kVersionCheck is left for this branch.
        default:
            signingText = Join({{"appKey", &m_appKey.bytes},
                            {"imei", &imei},
                            {"pcAccessToken", &m_pcAccessToken},
                            {"platform", &m_platform.bytes},
                            {"v", &m_v.bytes},
                            {"version", &m_version.bytes}});
            break;
    }
    // The secret goes into the hash on both sides of the signing text and is not among the body's
    // fields.
    m_signature = UpperMd5(secret + signingText + secret);
    return m_signature;
}

std::optional<std::string> CServiceRequest::MakeBody(int kind) {
    if (kind < kUserLogin || kind > kVersionCheck) return std::nullopt;
    // Read from the configuration a second time, so it must still be the value that was signed, or
    // the signature no longer fits the body.
    const std::string imei = m_configuration.Imei();
    // The fields need not follow the signing order, but names and values must agree with it: a
    // parameter added to one list belongs in the other list of the same kind too.
    switch (kind) {
        case kUserLogin:
            m_body = Join({{"appKey=", &m_appKey.bytes},
                           {"&loginName=", &m_loginName.bytes},
                           {"&password=", &m_password},
                           {"&platform=", &m_platform.bytes},
                           {"&v=", &m_v.bytes},
                           {"&signature=", &m_signature},
                           {"&imei=", &imei}});
            break;
        case kClipRegistration:
            m_body = Join({{"appKey=", &m_appKey.bytes},
                           {"&platform=", &m_platform.bytes},
                           {"&v=", &m_v.bytes},
                           {"&signature=", &m_signature},
                           {"&imei=", &imei},
                           {"&kestroUrl=", &m_kestroUrlBase64},
                           {"&thumbUrl=", &m_thumbUrlBase64},
                           {"&pcAccessToken=", &m_pcAccessToken}});
            break;
        case kAutoLogin:
            m_body = Join({{"appKey=", &m_appKey.bytes},
                           {"&platform=", &m_platform.bytes},
                           {"&v=", &m_v.bytes},
                           {"&signature=", &m_signature},
                           {"&imei=", &imei},
                           {"&pcAccessToken=", &m_pcAccessToken}});
            break;
        default:
            m_body = Join({{"appKey=", &m_appKey.bytes},
                           {"&platform=", &m_platform.bytes},
                           {"&v=", &m_v.bytes},
                           {"&version=", &m_version.bytes},
                           {"&signature=", &m_signature},
                           {"&imei=", &imei},
                           {"&pcAccessToken=", &m_pcAccessToken}});
            break;
    }
    return m_body;
}
