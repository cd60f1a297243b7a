#pragma once
#include <filesystem>

#include "platform/ports/SecretBox.h"

namespace platform_linux {

// The user's secret box: XSalsa20-Poly1305 with a per-user key in keyFile, sealed bytes laid
// out as nonce then box. The key file is made on first Seal (mode 0600, folder 0700) and never
// replaced once it exists, since replacing it would make every sealed value unreadable. A key
// file readable by others has its mode repaired; one owned by another user is not used.
class SodiumSecretBox : public ports::SecretBox {
public:
    explicit SodiumSecretBox(std::filesystem::path keyFile);
    std::optional<std::vector<std::uint8_t>> Seal(std::span<const std::uint8_t> plain) override;
    std::optional<std::vector<std::uint8_t>> Open(std::span<const std::uint8_t> sealed) override;

    // The key file of this user: "secret-box.key" in the data folder.
    static std::filesystem::path UserKeyFile();

private:
    std::filesystem::path m_keyFile;
};

}  // namespace platform_linux
