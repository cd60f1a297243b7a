/*
 * Turns bytes into text three at a time, packing each group into 24 bits and cutting those into
 * four 6-bit alphabet indexes.
 */
#include "Base64.h"

std::string Base64Encode(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((count + 2) / 3 * 4);
    for (std::size_t i = 0; i < count; i += 3) {
        const std::size_t left = count - i;
        // Missing bytes count as zero: a lone 0x4D gives 0x4D0000, indexes 19 and 16, and so
        // "TQ==".
        const std::uint32_t group = std::uint32_t(bytes[i]) << 16 | (left > 1 ? std::uint32_t(bytes[i + 1]) << 8 : 0) |
                                    (left > 2 ? std::uint32_t(bytes[i + 2]) : 0);
        text += alphabet[group >> 18 & 0x3F];
        text += alphabet[group >> 12 & 0x3F];
        text += left > 1 ? alphabet[group >> 6 & 0x3F] : '=';
        text += left > 2 ? alphabet[group & 0x3F] : '=';
    }
    return text;
}
