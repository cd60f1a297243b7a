/*
 * Computes plain and keyed SHA-256 through one helper, which opens a BCrypt provider for each call
 * and closes it before returning. A failure at any step leaves the result empty.
 */
#include "Hashes.h"

#include <windows.h>
#include <bcrypt.h>

namespace platform_win32 {
namespace {

// The digest of the data under BCrypt's SHA-256, keyed (HMAC) when a key is given.
std::optional<Digest> Hash(std::span<const std::uint8_t> data, const std::span<const std::uint8_t>* key) {
    // The key is passed as a pointer so that its presence, not its length, selects HMAC: an empty
    // key still gives a keyed digest.
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr,
                                    key ? BCRYPT_ALG_HANDLE_HMAC_FLAG : 0) != 0)
        return std::nullopt;
    std::optional<Digest> digest;
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (BCryptCreateHash(algorithm, &hash, nullptr, 0, key ? const_cast<PUCHAR>(key->data()) : nullptr,
                         key ? static_cast<ULONG>(key->size()) : 0, 0) == 0) {
        Digest out{};
        if (BCryptHashData(hash, const_cast<PUCHAR>(data.data()), static_cast<ULONG>(data.size()), 0) == 0 &&
            BCryptFinishHash(hash, out.data(), static_cast<ULONG>(out.size()), 0) == 0)
            digest = out;
        BCryptDestroyHash(hash);
    }
    // The hash object belongs to the provider and is destroyed before it.
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return digest;
}

}  // namespace

std::optional<Digest> Sha256(std::span<const std::uint8_t> data) { return Hash(data, nullptr); }

std::optional<Digest> HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
    return Hash(data, &key);
}

}  // namespace platform_win32
