#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ports {

// Per-user data protection: what one user seals, only that user opens.
// Seal gives nothing when the user's key is unusable; Open gives nothing for bytes that are
// corrupt, truncated or sealed with another key.
class SecretBox {
public:
    virtual ~SecretBox() = default;
    virtual std::optional<std::vector<std::uint8_t>> Seal(std::span<const std::uint8_t> plain) = 0;
    virtual std::optional<std::vector<std::uint8_t>> Open(std::span<const std::uint8_t> sealed) = 0;
};

}  // namespace ports
