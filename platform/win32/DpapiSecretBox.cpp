/*
 * Seals bytes as a DPAPI blob followed by a 32-byte check, and opens them only if that check still
 * fits. Seal puts a random key behind the text, protects both together and computes the check over
 * the protected result. Open goes the other way: it must unprotect the blob first, because the key
 * that verifies it lies inside.
 */
#include "DpapiSecretBox.h"

#include <windows.h>
#include <bcrypt.h>
#include <dpapi.h>

#include <algorithm>

#include "Hashes.h"

namespace platform_win32 {
namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kCheckBytes = 32;

// DPAPI allocates its output, which is copied and freed here. UI_FORBIDDEN makes a call that would
// need a prompt fail instead.
std::optional<std::vector<std::uint8_t>> Protect(std::span<const std::uint8_t> data) {
    DATA_BLOB in{static_cast<DWORD>(data.size()), const_cast<BYTE*>(data.data())};
    DATA_BLOB out{};
    if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    std::vector<std::uint8_t> bytes(out.pbData, out.pbData + out.cbData);
    LocalFree(out.pbData);
    return bytes;
}

std::optional<std::vector<std::uint8_t>> Unprotect(std::span<const std::uint8_t> data) {
    DATA_BLOB in{static_cast<DWORD>(data.size()), const_cast<BYTE*>(data.data())};
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    std::vector<std::uint8_t> bytes(out.pbData, out.pbData + out.cbData);
    // This buffer holds the decrypted text and key, so it is wiped before it is freed; Protect's
    // output is encrypted and is not.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return bytes;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> DpapiSecretBox::Seal(std::span<const std::uint8_t> plain) {
    std::vector<std::uint8_t> inner(plain.begin(), plain.end());
    inner.resize(plain.size() + kKeyBytes);
    // The key is a view into inner, so inner must not be resized from here on, and the HMAC has to
    // be computed before inner is wiped. Ten bytes of text give 42 bytes to protect, the key at 10
    // to 41.
    const std::span key(inner.data() + plain.size(), kKeyBytes);
    if (BCryptGenRandom(nullptr, key.data(), static_cast<ULONG>(key.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
        return std::nullopt;
    auto sealed = Protect(inner);
    const auto check = sealed ? HmacSha256(key, *sealed) : std::nullopt;
    SecureZeroMemory(inner.data(), inner.size());
    if (!check) return std::nullopt;
    sealed->insert(sealed->end(), check->begin(), check->end());
    return sealed;
}

std::optional<std::vector<std::uint8_t>> DpapiSecretBox::Open(std::span<const std::uint8_t> sealed) {
    if (sealed.size() <= kCheckBytes) return std::nullopt;
    const auto blob = sealed.first(sealed.size() - kCheckBytes);
    auto inner = Unprotect(blob);
    // The size test keeps the subtraction below from wrapping round. Exactly 32 bytes is valid and
    // opens as an empty text.
    if (!inner || inner->size() < kKeyBytes) return std::nullopt;
    const std::size_t textBytes = inner->size() - kKeyBytes;
    const auto check = HmacSha256(std::span(*inner).subspan(textBytes), blob);
    const auto stored = sealed.last(kCheckBytes);
    if (!check || !std::equal(check->begin(), check->end(), stored.begin())) {
        SecureZeroMemory(inner->data(), inner->size());
        return std::nullopt;
    }
    // The key is wiped before the resize, which only shortens the vector and would leave the bytes
    // in its memory.
    SecureZeroMemory(inner->data() + textBytes, kKeyBytes);
    inner->resize(textBytes);
    return inner;
}

}  // namespace platform_win32
