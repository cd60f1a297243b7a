#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ports/Hashes.h"

// AWS Signature Version 4, the signing of the S3 protocol's requests, over the platform's hashes.
namespace s3 {

struct SigningRequest {
    std::string method;
    std::string canonicalUri;    // the path as sent, already encoded (S3 encodes it once)
    std::string canonicalQuery;  // sorted and encoded; empty when there is none
    // Every header signed, the Host header among them, as sent: name and value.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string payloadHash;  // lower-case hex SHA-256 of the body
};

struct SigningKey {
    std::string accessKeyId;
    std::string secret;
    std::string region;
    std::string service;  // "s3"
};

// "20130524T000000Z": the moment in UTC, as x-amz-date carries it.
std::string AmzDate(std::int64_t secondsSince1970);

// Lower-case hex, as the protocol writes hashes and signatures.
std::string Hex(const ports::Sha256Digest& digest);

// The signing key of a day ("20130524"): HMACs of the date, region, service and "aws4_request".
std::optional<ports::Sha256Digest> SigningKeyOf(const SigningKey& key, std::string_view day,
                                                const ports::Hashes& hashes);

// The Authorization header's value for the request at amzDate; nothing when a hash fails.
std::optional<std::string> Authorization(const SigningRequest& request, const SigningKey& key, std::string_view amzDate,
                                         const ports::Hashes& hashes);

}  // namespace s3
