#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace ports {

using Sha256Digest = std::array<std::uint8_t, 32>;

// SHA-256 and HMAC-SHA256 of the platform's cryptography. Nothing when it fails. Safe to use
// from several threads.
class Hashes {
public:
    virtual ~Hashes() = default;
    virtual std::optional<Sha256Digest> Sha256(std::span<const std::uint8_t> data) const = 0;
    virtual std::optional<Sha256Digest> HmacSha256(std::span<const std::uint8_t> key,
                                                   std::span<const std::uint8_t> data) const = 0;
};

}  // namespace ports
