#pragma once
#include <optional>
#include <string>

#include "KESTROUI/settings/StoredForms.h"
#include "platform/ports/CodePages.h"
#include "platform/profile/Configuration.h"

// The request kinds, one per service operation.
enum RequestKind : int { kUserLogin = 1, kClipRegistration = 2, kAutoLogin = 3, kVersionCheck = 4 };

// The interface version every request carries as "v", and the program version that the About
// dialog shows and the version check sends, both as "%d.%d.%d".
std::u16string InterfaceVersion();
std::u16string ProgramVersion();

// The text in the system's OEM code page; a character the code page lacks becomes '?'.
std::string ToNarrow(const ports::CodePages& codePages, std::u16string_view text);

// The parameters, signature and body of one service call. Lives for one request on one
// thread: set the values, then MakeSignature, then MakeBody (the body carries the signature,
// the token and the Base64 forms that signing makes). The token is read from the store at
// signing time, never cached; the imei and the secret come from the configuration.
// Values are sent as they are, without escaping, exactly as the service signs them.
class CServiceRequest {
public:
    CServiceRequest(const ports::CodePages& codePages, const StoredForms& storedForms,
                    const Configuration& configuration)
        : m_codePages(codePages), m_storedForms(storedForms), m_configuration(configuration) {}

    void SetAppKey(std::u16string text);
    void SetV(std::u16string text);
    void SetPlatform(std::u16string text);
    void SetLoginName(std::u16string text);
    // The upper-case hexadecimal MD5 of the password's narrow bytes.
    void SetPassword(std::string md5Hex) { m_password = std::move(md5Hex); }
    void SetKestroUrl(std::u16string text);
    void SetThumbUrl(std::u16string text);

    // The upper-case hexadecimal MD5 of the kind's signing text; nothing, and no change, for a
    // kind outside 1 to 4.
    std::optional<std::string> MakeSignature(int kind);
    // The kind's form body; nothing for a kind outside 1 to 4.
    std::optional<std::string> MakeBody(int kind);

private:
    struct Value {
        std::u16string text;
        std::string bytes;
    };
    void Set(Value& value, std::u16string text);

    const ports::CodePages& m_codePages;
    const StoredForms& m_storedForms;
    const Configuration& m_configuration;

    Value m_appKey;
    Value m_v;
    Value m_platform;
    std::string m_signature;
    Value m_version;
    Value m_loginName;
    std::string m_password;
    std::string m_pcAccessToken;
    Value m_kestroUrl;
    std::string m_kestroUrlBase64;
    Value m_thumbUrl;
    std::string m_thumbUrlBase64;
    std::string m_body;
};
