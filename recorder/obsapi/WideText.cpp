/*
 * Converts between UTF-8 and wide text one code point at a time. Each direction pairs a decoder,
 * which moves the index forward by at least one unit and so guarantees that the loops end, with an
 * encoder. Bad UTF-8 is replaced while decoding; bad wide text passes through NextCodePoint and is
 * replaced in Utf8FromWide.
 */
#include "recorder/obsapi/WideText.h"

namespace obs_host {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Bytes after the lead have the bit pattern 10xxxxxx.
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// One code point starting at text[i]; advances i past it (or past one bad byte).
char32_t DecodeOne(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t value = 0;
    // The smallest value that needs this sequence length; anything below it is an overlong form.
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // Counts the lead byte too. The loop stops before a byte that is no continuation, so that byte
    // is decoded afresh: E2 82 41 gives one U+FFFD and then "A".
    std::size_t taken = 1;
    while (taken < length && i + taken < text.size() && IsContinuation(static_cast<unsigned char>(text[i + taken]))) {
        value = (value << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
        ++taken;
    }
    i += taken;
    // Refuses sequences cut short, overlong forms (C0 80 would decode to 0, below 0x80), values
    // past Unicode's end, and surrogates, which UTF-8 may not carry.
    if (taken < length || value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return kReplacement;
    return value;
}

// Where wchar_t has 16 bits (Windows), wide text is UTF-16: code points past the first plane
// travel as surrogate pairs.
constexpr bool kUtf16 = sizeof(wchar_t) == 2;

void AppendWide(std::wstring& wide, char32_t value) {
    if (kUtf16 && value >= 0x10000) {
        // The remaining 20 bits are split in two halves: U+1F600 leaves 0xF600, which gives D83D
        // and DE00.
        value -= 0x10000;
        wide.push_back(static_cast<wchar_t>(0xD800 + (value >> 10)));
        wide.push_back(static_cast<wchar_t>(0xDC00 + (value & 0x3FF)));
    } else {
        wide.push_back(static_cast<wchar_t>(value));
    }
}

// One code point starting at wide[i]; advances i past it.
char32_t NextCodePoint(std::wstring_view wide, std::size_t& i) {
    auto value = static_cast<char32_t>(wide[i++]);
    // Only a high surrogate followed by a low one is joined; a lone one is returned as it is for
    // the caller to replace.
    if (kUtf16 && value >= 0xD800 && value <= 0xDBFF && i < wide.size() && wide[i] >= 0xDC00 && wide[i] <= 0xDFFF)
        value = 0x10000 + ((value - 0xD800) << 10) + (static_cast<char32_t>(wide[i++]) - 0xDC00);
    return value;
}

}  // namespace

std::wstring WideFromUtf8(std::string_view utf8) {
    std::wstring wide;
    // Enough for the whole result: no sequence yields more wide units than it has bytes.
    wide.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) AppendWide(wide, DecodeOne(utf8, i));
    return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
    std::string utf8;
    utf8.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size();) {
        auto value = NextCodePoint(wide, i);
        // Catches unpaired surrogates and, where wchar_t has 32 bits, values outside Unicode,
        // before they can be encoded as ill-formed UTF-8.
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = kReplacement;
        if (value < 0x80) {
            utf8.push_back(static_cast<char>(value));
        } else if (value < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | (value >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        } else if (value < 0x10000) {
            // Four bits go into the lead and six into each following byte: U+20AC becomes E2 82
            // AC.
            utf8.push_back(static_cast<char>(0xE0 | (value >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        } else {
            utf8.push_back(static_cast<char>(0xF0 | (value >> 18)));
            utf8.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        }
    }
    return utf8;
}

}  // namespace obs_host
