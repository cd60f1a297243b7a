#pragma once
#include "platform/ports/SecretBox.h"

namespace platform_win32 {

// The user's secret box over the Windows data protection (DPAPI), which ties what it seals to
// the user's logon. DPAPI alone may open a damaged blob (under wine it opened some with one bit
// flipped), so the sealed bytes carry a check of our own: the protected data holds the text and
// a fresh 32-byte key, and the blob is followed by its HMAC-SHA256 under that key. Any change to
// the blob or the check reads as nothing.
class DpapiSecretBox : public ports::SecretBox {
public:
    std::optional<std::vector<std::uint8_t>> Seal(std::span<const std::uint8_t> plain) override;
    std::optional<std::vector<std::uint8_t>> Open(std::span<const std::uint8_t> sealed) override;
};

}  // namespace platform_win32
