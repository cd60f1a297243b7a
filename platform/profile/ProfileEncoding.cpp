/*
 * Converts a profile file's bytes to UTF-8 for editing and back again. The byte-order mark picks
 * the encoding, which DecodeFile returns with the text and the caller must hand to EncodeFile for
 * the file to keep its form. Bytes without a UTF-16 mark pass through unchanged.
 */
#include "ProfileEncoding.h"

#include "Utf16.h"

namespace profile {

DecodedFile DecodeFile(std::string bytes) {
    FileEncoding encoding = FileEncoding::Utf8;
    if (bytes.starts_with("\xFF\xFE")) encoding = FileEncoding::Utf16LittleEndian;
    else if (bytes.starts_with("\xFE\xFF")) encoding = FileEncoding::Utf16BigEndian;
    else return {encoding, std::move(bytes)};

    const bool little = encoding == FileEncoding::Utf16LittleEndian;
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Starts past the two-byte mark; an odd byte at the end is dropped. In little-endian order 41
    // 00 gives 0x0041, "A".
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<char16_t>(little ? (second << 8 | first) : (first << 8 | second));
    }
    return {encoding, text::ToUtf8(units)};
}

std::string EncodeFile(std::string_view utf8, FileEncoding encoding) {
    if (encoding == FileEncoding::Utf8) return std::string(utf8);
    const bool little = encoding == FileEncoding::Utf16LittleEndian;
    const std::u16string units = text::FromUtf8(utf8);
    // The mark was left out when decoding, so it is put back first.
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    bytes.reserve(2 + units.size() * 2);
    for (const char16_t unit : units) {
        const auto high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}

}  // namespace profile
