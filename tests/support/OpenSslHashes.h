#pragma once
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "platform/ports/Hashes.h"

// The hashes over OpenSSL, for the Linux tests of what signs with the platform's hashes (the
// Linux program leaves signing to curl). Link OpenSSL::Crypto.
class OpenSslHashes : public ports::Hashes {
public:
    std::optional<ports::Sha256Digest> Sha256(std::span<const std::uint8_t> data) const override {
        ports::Sha256Digest digest{};
        unsigned int length = 0;
        if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
            return std::nullopt;
        return digest;
    }
    std::optional<ports::Sha256Digest> HmacSha256(std::span<const std::uint8_t> key,
                                                  std::span<const std::uint8_t> data) const override {
        ports::Sha256Digest digest{};
        unsigned int length = 0;
        if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(), digest.data(),
                  &length))
            return std::nullopt;
        return digest;
    }
};
