#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One operation's form: its parameters in the order the client joins them, and those it signs
// (in ascending byte order).
struct FormLayout {
    std::vector<std::string> bodyOrder;
    std::vector<std::string> signedNames;
};

// Splits a body by the layout's names rather than at every '&', since values travel without
// escaping: "&name=" of the next expected parameter ends a value. Nothing when the body does
// not follow the layout.
std::optional<std::map<std::string, std::string>> SplitForm(std::string_view body, const FormLayout& layout);

// The upper-case MD5 over secret, each signed name and value, and secret again.
std::string ExpectedSignature(const std::map<std::string, std::string>& form, const FormLayout& layout,
                              const std::string& secret);

// The bytes a Base64 value of the form decodes to; nothing when it is not standard padded
// Base64.
std::optional<std::string> DecodeBase64(std::string_view text);
