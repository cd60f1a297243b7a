/*
 * Converts between UTF-16 and the configured code page with iconv, putting '?' where a character
 * has no conversion. The four public methods read the code page at each call and go to Narrow or
 * Widen, which open a Converter for that call alone. Converter::Run stops at input it cannot
 * convert; the caller then adds the '?', steps over the input and calls Run again, so bad input
 * never ends a conversion.
 */
#include "IconvCodePages.h"

#include <endian.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace platform_linux {
namespace {

// 936 becomes "CP936"; 65001 is the Windows number for UTF-8.
std::string IconvName(int codePage) { return codePage == 65001 ? "UTF-8" : "CP" + std::to_string(codePage); }

class Converter {
public:
    Converter(const std::string& to, const std::string& from) : m_cd(::iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (Valid()) ::iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can into out; returns false when it stopped at input it cannot
    // convert (in then points at it).
    bool Run(const char*& in, std::size_t& inLeft, std::string& out) {
        char buffer[4096];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t rc = ::iconv(m_cd, const_cast<char**>(&in), &inLeft, &outPtr, &outLeft);
            // Appended before the error check, since iconv may have converted a good part before
            // it stopped.
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (rc != static_cast<std::size_t>(-1)) continue;
            // The buffer is full, not the input bad: go round again with it emptied.
            if (errno == E2BIG) continue;
            ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            // Reached for an invalid sequence and for one cut short at the end; inLeft is above 0
            // in both cases.
            return false;
        }
        return true;
    }

private:
    iconv_t m_cd;
};

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::string Narrow(std::u16string_view text, int codePage) {
    Converter converter(IconvName(codePage), "UTF-16LE");
    // Without a converter for the page, each UTF-16 unit becomes one '?'.
    if (!converter.Valid()) return std::string(text.size(), '?');
    std::u16string units(text);
    // iconv is told UTF-16LE, so the units must be little-endian on any host.
    for (auto& unit : units) unit = static_cast<char16_t>(htole16(unit));
    const char* in = reinterpret_cast<const char*>(units.data());
    std::size_t left = units.size() * 2;
    std::string out;
    while (!converter.Run(in, left, out)) {
        // One '?' for the character iconv refused: a whole surrogate pair, or one unit.
        const std::size_t at = units.size() - left / 2;
        const std::size_t skip = (IsHigh(text[at]) && at + 1 < text.size() && IsLow(text[at + 1])) ? 2 : 1;
        out += '?';
        in += skip * 2;
        left -= std::min(left, skip * 2);
    }
    return out;
}

std::u16string Widen(std::string_view bytes, int codePage) {
    std::string utf16;
    Converter converter("UTF-16LE", IconvName(codePage));
    if (!converter.Valid()) return std::u16string(bytes.size(), u'?');
    const char* in = bytes.data();
    std::size_t left = bytes.size();
    while (!converter.Run(in, left, utf16)) {
        // The length is given because the literal holds a NUL; the two bytes are '?' in UTF-16LE.
        utf16 += std::string("?\0", 2);
        // Only one byte is skipped, so the next may start a character: "A", 0xFF, "B" read as
        // UTF-8 gives "A?B".
        ++in;
        --left;
    }
    std::u16string out(utf16.size() / 2, u'\0');
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(utf16[2 * i]) |
                                       static_cast<unsigned char>(utf16[2 * i + 1]) << 8);
    return out;
}

}  // namespace

std::string IconvCodePages::ToOem(std::u16string_view text) const { return Narrow(text, m_configuration.CodePage()); }
std::string IconvCodePages::ToAnsi(std::u16string_view text) const { return Narrow(text, m_configuration.CodePage()); }
std::u16string IconvCodePages::FromOem(std::string_view bytes) const { return Widen(bytes, m_configuration.CodePage()); }
std::u16string IconvCodePages::FromAnsi(std::string_view bytes) const {
    return Widen(bytes, m_configuration.CodePage());
}

}  // namespace platform_linux
