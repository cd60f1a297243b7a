#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>

// HMAC-SHA256 over the Windows cryptography (BCrypt). Nothing when BCrypt fails.
namespace platform_win32 {

using Digest = std::array<std::uint8_t, 32>;

std::optional<Digest> HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);

}  // namespace platform_win32
