/*
 * Builds the Authorization header of a request in one pass from headers to signature.
 * Authorization folds the headers into a canonical request, hashes it, ties that hash to a moment
 * and a scope, and signs the result with the key SigningKeyOf derives for the day. The hashes come
 * from the caller's ports::Hashes, and the first one that fails ends the work with nothing. No
 * state is kept between calls.
 */
#include "SignatureV4.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

namespace s3 {
namespace {

constexpr std::string_view kAlgorithm = "AWS4-HMAC-SHA256";

// A view of the text's own bytes, not a copy, so the text must outlive the hash call it is passed
// to.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Outer blanks dropped, inner runs of blanks as one.
std::string Trimmed(std::string_view value) {
    std::string trimmed;
    bool blank = false;
    for (const char c : value) {
        if (c == ' ' || c == '\t') {
            // A blank is only remembered here and written once a later character follows, which
            // drops trailing blanks; with nothing written yet it is forgotten, which drops leading
            // ones. "  a  b " becomes "a b".
            blank = !trimmed.empty();
            continue;
        }
        if (blank) trimmed += ' ';
        blank = false;
        trimmed += c;
    }
    return trimmed;
}

}  // namespace

std::string AmzDate(std::int64_t secondsSince1970) {
    using namespace std::chrono;
    const sys_seconds moment{seconds(secondsSince1970)};
    // Rounding down, not towards zero, keeps the time of day positive before 1970 too: -1 gives
    // "19691231T235959Z", and 90061 gives "19700102T010101Z".
    const auto day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss time{moment - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

std::string Hex(const ports::Sha256Digest& digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : digest) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 0xF];
    }
    return hex;
}

std::optional<ports::Sha256Digest> SigningKeyOf(const SigningKey& key, std::string_view day,
                                                const ports::Hashes& hashes) {
    const std::string secret = "AWS4" + key.secret;
    auto signing = hashes.HmacSha256(Bytes(secret), Bytes(day));
    for (const std::string_view part :
         {std::string_view(key.region), std::string_view(key.service), std::string_view("aws4_request")}) {
        // Each HMAC's digest is the key of the next, so a failed step has to stop the chain before
        // it is dereferenced. The last result is returned unchecked and may itself be empty.
        if (!signing) return std::nullopt;
        signing = hashes.HmacSha256(*signing, Bytes(part));
    }
    return signing;
}

std::optional<std::string> Authorization(const SigningRequest& request, const SigningKey& key, std::string_view amzDate,
                                         const ports::Hashes& hashes) {
    // The map sorts by lower-case name, the order the signature demands, and brings repeated names
    // together: "X-A: 1" and "x-a: 2" become "x-a:1,2".
    std::map<std::string, std::string> headers;
    for (const auto& [name, value] : request.headers) {
        auto& joined = headers[Lower(name)];
        joined += (joined.empty() ? "" : ",") + Trimmed(value);
    }
    std::string canonicalHeaders, signedHeaders;
    for (const auto& [name, value] : headers) {
        canonicalHeaders += name + ":" + value + "\n";
        signedHeaders += (signedHeaders.empty() ? "" : ";") + name;
    }
    // canonicalHeaders already ends in a line feed, so the one added after it makes the blank line
    // the format requires before the list of signed names.
    const std::string canonicalRequest = request.method + "\n" + request.canonicalUri + "\n" + request.canonicalQuery +
                                         "\n" + canonicalHeaders + "\n" + signedHeaders + "\n" + request.payloadHash;
    const auto requestHash = hashes.Sha256(Bytes(canonicalRequest));
    if (!requestHash) return std::nullopt;

    // The scope and the signing key must name the same day as the timestamp, so both take it from
    // amzDate: "20130524T000000Z" gives "20130524".
    const std::string_view day = amzDate.substr(0, 8);
    const std::string scope = std::string(day) + "/" + key.region + "/" + key.service + "/aws4_request";
    const std::string toSign =
        std::string(kAlgorithm) + "\n" + std::string(amzDate) + "\n" + scope + "\n" + Hex(*requestHash);
    const auto signingKey = SigningKeyOf(key, day, hashes);
    if (!signingKey) return std::nullopt;
    const auto signature = hashes.HmacSha256(*signingKey, Bytes(toSign));
    if (!signature) return std::nullopt;
    return std::string(kAlgorithm) + " Credential=" + key.accessKeyId + "/" + scope +
           ", SignedHeaders=" + signedHeaders + ", Signature=" + Hex(*signature);
}

}  // namespace s3
