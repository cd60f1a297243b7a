#pragma once
#include <string>
#include <string_view>

namespace library {

inline constexpr std::string_view kVideoBucket = "kestro-release";
inline constexpr std::string_view kThumbnailBucket = "kestro-thumb-release";

// The key as the store client sends it: UTF-8, every byte outside A-Za-z0-9-._~/ as %XX in
// upper-case hex.
std::string PercentEncodedKey(std::string_view key);

// http://<bucket>.<endpoint host>/<encoded key>: the public address of the object as stored,
// so fetching it gives the stored bytes.
std::string ObjectAddress(std::string_view bucket, std::string_view endpointHost, std::string_view key);

}  // namespace library
