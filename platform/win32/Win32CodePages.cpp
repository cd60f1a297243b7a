#include "Win32CodePages.h"

#include <windows.h>

namespace platform_win32 {
namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// One character's bytes, or nothing when the code page lacks it (never a best fit).
bool NarrowOne(std::u16string_view unit, UINT codePage, std::string& out) {
    const auto* wide = reinterpret_cast<const wchar_t*>(unit.data());
    const int length = static_cast<int>(unit.size());
    BOOL usedDefault = FALSE;
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    char bytes[8];
    const int written =
        WideCharToMultiByte(codePage, flags, wide, length, bytes, sizeof bytes, nullptr, utf8 ? nullptr : &usedDefault);
    if (written <= 0 || usedDefault) return false;
    out.append(bytes, static_cast<std::size_t>(written));
    return true;
}

std::string Narrow(std::u16string_view text, UINT codePage) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // One '?' for a character the code page lacks: a whole surrogate pair, or one unit.
        const std::size_t size = IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1]) ? 2 : 1;
        const std::u16string_view character = text.substr(i, size);
        const bool lone = size == 1 && (IsHigh(text[i]) || IsLow(text[i]));
        if (lone || !NarrowOne(character, codePage, out)) out += '?';
        i += size;
    }
    return out;
}

// The bytes of the character starting here: two for a lead byte of a double-byte code page, the
// sequence's length in UTF-8, else one.
std::size_t CharacterBytes(std::string_view bytes, std::size_t at, UINT codePage) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::size_t size = 1;
    if (codePage == CP_UTF8)
        size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    else if (IsDBCSLeadByteEx(codePage, lead))
        size = 2;
    return std::min(size, bytes.size() - at);
}

std::u16string Widen(std::string_view bytes, UINT codePage) {
    std::u16string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t size = CharacterBytes(bytes, i, codePage);
        wchar_t wide[4];
        const int written =
            MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data() + i, static_cast<int>(size), wide, 4);
        if (written > 0) {
            out.append(reinterpret_cast<const char16_t*>(wide), static_cast<std::size_t>(written));
            i += size;
        } else {
            // One '?' for a byte that starts nothing the code page knows; the rest is read anew.
            out += u'?';
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string Win32CodePages::ToOem(std::u16string_view text) const {
    return Narrow(text, static_cast<UINT>(m_configuration.CodePage()));
}
std::string Win32CodePages::ToAnsi(std::u16string_view text) const {
    return Narrow(text, static_cast<UINT>(m_configuration.CodePage()));
}
std::u16string Win32CodePages::FromOem(std::string_view bytes) const {
    return Widen(bytes, static_cast<UINT>(m_configuration.CodePage()));
}
std::u16string Win32CodePages::FromAnsi(std::string_view bytes) const {
    return Widen(bytes, static_cast<UINT>(m_configuration.CodePage()));
}

}  // namespace platform_win32
