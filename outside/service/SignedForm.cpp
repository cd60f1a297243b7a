/*
 * Takes a signed request form apart and recomputes its signature. SplitForm yields the values by
 * name, and ExpectedSignature joins the signed ones with the secret for hashing. Both follow the
 * same FormLayout, whose signed names must be among the form's names, since a lookup of an absent
 * one throws.
 */
#include "SignedForm.h"

#include <openssl/evp.h>

std::optional<std::map<std::string, std::string>> SplitForm(std::string_view body, const FormLayout& layout) {
    std::map<std::string, std::string> form;
    std::size_t start = 0;
    for (std::size_t i = 0; i < layout.bodyOrder.size(); ++i) {
        const std::string opening = (i == 0 ? "" : "&") + layout.bodyOrder[i] + "=";
        const auto at = body.find(opening, start);
        if (at == std::string_view::npos || (i == 0 && at != 0)) return std::nullopt;
        // A value is stored once the next name is found. With the order a, b the body "a=1&2&b=3"
        // gives "1&2" for a, and the last value, 3, is taken after the loop. The order must hold
        // at least one name.
        if (i > 0) form[layout.bodyOrder[i - 1]] = std::string(body.substr(start, at - start));
        start = at + opening.size();
    }
    form[layout.bodyOrder.back()] = std::string(body.substr(start));
    return form;
}

std::string ExpectedSignature(const std::map<std::string, std::string>& form, const FormLayout& layout,
                              const std::string& secret) {
    std::string text = secret;
    for (const auto& name : layout.signedNames) text += name + form.at(name);
    text += secret;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so the byte 0x3C becomes "3C" and the 16 bytes of the digest become 32
        // characters.
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 0xF];
    }
    return hex;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string bytes(text.size() / 4 * 3 + 1, '\0');
    const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                        reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (decoded < 0) return std::nullopt;
    // For "QQ==" the decoder reports 3 bytes, and the two padding signs bring that down to 1.
    std::size_t length = static_cast<std::size_t>(decoded);
    // EVP_DecodeBlock counts the padding as zero bytes.
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) --length;
    bytes.resize(length);
    return bytes;
}
