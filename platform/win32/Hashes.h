/*
 * Offers the digests both as free functions for this platform's own code and as BcryptHashes, a
 * stateless adapter for callers that know only the ports::Hashes interface.
 */
#pragma once
#include <optional>
#include <span>

#include "platform/ports/Hashes.h"

// SHA-256 and HMAC-SHA256 over the Windows cryptography (BCrypt). Nothing when BCrypt fails.
namespace platform_win32 {

using Digest = ports::Sha256Digest;

std::optional<Digest> Sha256(std::span<const std::uint8_t> data);
std::optional<Digest> HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);

class BcryptHashes : public ports::Hashes {
public:
    std::optional<Digest> Sha256(std::span<const std::uint8_t> data) const override {
        // The qualified name is needed: unqualified, it would find this method and recurse.
        return platform_win32::Sha256(data);
    }
    std::optional<Digest> HmacSha256(std::span<const std::uint8_t> key,
                                     std::span<const std::uint8_t> data) const override {
        return platform_win32::HmacSha256(key, data);
    }
};

}  // namespace platform_win32
