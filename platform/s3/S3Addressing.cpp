/*
 * String helpers for addressing an S3 service and reporting its refusals. They share no state,
 * make no requests and can be called in any order.
 */
#include "S3Addressing.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace s3 {
namespace {

// The characters are taken as unsigned because std::tolower is undefined for negative values other
// than EOF.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

}  // namespace

// Works on bytes, so a character of several UTF-8 bytes becomes several escapes: é gives %C3%A9, a
// space %20. The slash stays as it is, keeping the key's path structure.
std::string EncodeKey(const std::string& key) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : key) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("-._~/", c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return encoded;
}

bool IsBucketName(const std::string& bucket) {
    if (bucket.size() < 3 || bucket.size() > 63) return false;
    for (const char c : bucket)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
    // The length check above guarantees that front and back exist.
    return bucket.front() != '.' && bucket.front() != '-' && bucket.back() != '.' && bucket.back() != '-';
}

bool SplitEndpoint(const std::string& endpoint, std::string& scheme, std::string& host) {
    scheme = "http";
    host = endpoint;
    for (const std::string_view prefix : {"http://", "https://"}) {
        if (StartsWithNoCase(endpoint, prefix)) {
            scheme = prefix.substr(0, prefix.size() - 3);
            host = endpoint.substr(prefix.size());
        }
    }
    while (!host.empty() && host.back() == '/') host.pop_back();
    // A slash still present here means a path, which is refused like a query, user part or blank.
    // Both outputs have been written even when the result is false.
    return !host.empty() && host.find_first_of("/?#@ \t\r\n") == std::string::npos;
}

std::string DescribeRefusal(long status, const std::string& answer) {
    std::string text = std::to_string(status);
    const std::size_t begin = answer.find("<Code>");
    const std::size_t end = answer.find("</Code>");
    // Without a complete Code element the text is the status alone; with one, 403 becomes "403
    // AccessDenied". The 6 skips the opening tag.
    if (begin != std::string::npos && end != std::string::npos && end > begin)
        text += " " + answer.substr(begin + 6, end - begin - 6);
    return text;
}

}  // namespace s3
