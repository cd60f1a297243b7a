/*
 * Converts texts to and from their two stored forms and moves them through the profiles port.
 * Scrambling XORs a fixed-size block with the configured table, so loading repeats the same
 * operation with the same table. Protected values go from UTF-8 to sealed bytes to hex, and
 * loading undoes these steps in reverse. Failures are silent: a store that cannot encode leaves
 * the old entry, and a load returns an empty text.
 */
#include "StoredForms.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/profile/Utf16.h"

namespace {

constexpr std::size_t kBlockBytes = 1024;
constexpr std::size_t kBlockUnits = kBlockBytes / 2;

std::string ToHex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (auto byte : bytes) {
        // High half first, the order FromHex expects: 0xAF becomes "AF".
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    return hex;
}

std::optional<std::vector<std::uint8_t>> FromHex(std::u16string_view hex) {
    // Two digits make one byte, so an odd length means a damaged value.
    if (hex.size() % 2 != 0) return std::nullopt;
    auto digit = [](char16_t c) -> int {
        if (c >= u'0' && c <= u'9') return c - u'0';
        if (c >= u'A' && c <= u'F') return c - u'A' + 10;
        if (c >= u'a' && c <= u'f') return c - u'a' + 10;
        return -1;
    };
    std::vector<std::uint8_t> bytes(hex.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = digit(hex[2 * i]), low = digit(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return bytes;
}

}  // namespace

void StoredForms::StoreScrambled(const settings::StoredSetting& where, std::u16string_view text) const {
    const auto table = m_configuration.ScrambleTable();
    if (!table) return;
    // One unit is reserved for the terminator, so 600 units are cut to 511.
    std::size_t length = std::min(text.size(), kBlockUnits - 1);
    // If the cut falls just after a high surrogate, that unit is dropped too, leaving 510. A text
    // that was not cut is stored unchanged.
    if (length > 0 && length < text.size() && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) --length;
    std::array<std::uint8_t, kBlockBytes> block{};
    // Runs over the whole block, not just the text: units past the end are stored as 0 XOR the
    // table value, which decode to 0 and so terminate the text.
    for (std::size_t j = 0; j < kBlockUnits; ++j) {
        const std::uint16_t unit = static_cast<std::uint16_t>((*table)[j % 32] ^ (j < length ? text[j] : 0));
        // Low byte first, whatever the machine's byte order. With a table value of 0x0005, "A"
        // (0x0041) becomes 0x0044 and is stored as 44 00.
        block[2 * j] = static_cast<std::uint8_t>(unit & 0xFF);
        block[2 * j + 1] = static_cast<std::uint8_t>(unit >> 8);
    }
    m_files.Profiles().WriteStruct(m_files.FileOf(where.file), where.section, where.key, block);
}

std::u16string StoredForms::LoadScrambled(const settings::StoredSetting& where) const {
    const auto table = m_configuration.ScrambleTable();
    std::array<std::uint8_t, kBlockBytes> block{};
    if (!table || !m_files.Profiles().GetStruct(m_files.FileOf(where.file), where.section, where.key, block)) return {};
    std::u16string text;
    for (std::size_t j = 0; j < kBlockUnits; ++j) {
        const auto unit = static_cast<char16_t>((block[2 * j] | block[2 * j + 1] << 8) ^ (*table)[j % 32]);
        // The first zero unit ends the text, so a text stored with a zero inside comes back only
        // up to it.
        if (unit == 0) break;
        text += unit;
    }
    return text;
}

void StoredForms::StoreProtected(const settings::StoredSetting& where, std::u16string_view text) const {
    const std::string plain = text::ToUtf8(text);
    const auto sealed = m_secretBox.Seal(std::span(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()));
    // A failed seal returns before the write, so the previous value survives.
    if (!sealed) return;
    const std::string hex = ToHex(*sealed);
    m_files.Profiles().WriteString(m_files.FileOf(where.file), where.section, where.key,
                                   std::u16string(hex.begin(), hex.end()));
}

std::u16string StoredForms::LoadProtected(const settings::StoredSetting& where) const {
    // Read without the 100-unit limit, because hex takes two characters per sealed byte and a cut
    // value could not be opened.
    const auto stored =
        m_files.Profiles().GetString(m_files.FileOf(where.file), where.section, where.key, u"", ports::kWhole);
    const auto sealed = FromHex(stored);
    // Hex of length zero parses successfully to no bytes, so emptiness needs its own test before
    // Open.
    if (!sealed || sealed->empty()) return {};
    const auto plain = m_secretBox.Open(*sealed);
    if (!plain) return {};
    return text::FromUtf8(std::string(plain->begin(), plain->end()));
}

std::u16string StoredForms::ReadAccessToken() const { return LoadProtected(settings::kAccessToken); }
