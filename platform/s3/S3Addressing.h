#pragma once
#include <string>

// Where an object of an S3-protocol store lives and what the store's refusal says: the same for
// every platform's client.
namespace s3 {

// The key's UTF-8 bytes as S3 canonicalises them: everything but A-Za-z0-9-._~ and '/' as %XX
// with upper-case hex. Sent in this form, the address and the signed path are the same bytes.
std::string EncodeKey(const std::string& key);

// A bucket becomes part of a host name: lower-case letters, digits, '-' and '.', as S3 names.
bool IsBucketName(const std::string& bucket);

// "http://host:port" (or a bare host) as scheme and host; false for anything else.
bool SplitEndpoint(const std::string& endpoint, std::string& scheme, std::string& host);

// "403 SignatureDoesNotMatch" from the store's error document, or the status alone.
std::string DescribeRefusal(long status, const std::string& answer);

}  // namespace s3
