/*
 * Names virtual-key codes for display and converts hotkey values between decimal text and int.
 * KeyNameOf works out digits, letters and function keys from their ranges and searches kNames for
 * the rest, while ParseHotkeyValue and FormatHotkeyValue handle the stored text. Nothing here
 * keeps state or reports an error: a code without a name gives "Unknown", and odd text gives the
 * digits read so far, or 0.
 */
#include "KeyNames.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <utility>

namespace protocol {
namespace {

// The extent must match the rows: a larger one would add zeroed entries, and code 0 would then get
// an empty name.
constexpr std::array<std::pair<int, std::u16string_view>, 37> kNames{{
    {1, u"鼠标左键"},
    {2, u"鼠标右键"},
    {3, u"Control+Break "},
    {8, u"Backspace"},
    {9, u"TAB"},
    {12, u"CLEAR"},
    {13, u"ENTER"},
    {16, u"SHIFT"},
    {17, u"CTRL"},
    {18, u"MENU"},
    {19, u"PAUSE"},
    {20, u"CAPS LOCK"},
    {27, u"ESC"},
    {32, u"SPACEBAR"},
    {33, u"PAGE UP"},
    {34, u"PAGE DOWN"},
    {35, u"END"},
    {36, u"HOME"},
    {37, u"LEFT ARROW"},
    {38, u"UP ARROW"},
    {39, u"RIGHT ARROW"},
    {40, u"DOWN ARROW"},
    {41, u"SELECT"},
    {42, u"PRINT SCREEN"},
    {43, u"EXECUTE"},
    {44, u"SNAPSHOT"},
    {45, u"INSERT"},
    {46, u"DELETE"},
    {47, u"HELP"},
    {106, u"MULTIPLICATION SIGN (*)"},
    {107, u"PLUS SIGN (+)"},
    {108, u"ENTER"},
    {109, u"MINUS SIGN (-)"},
    {110, u"DECIMAL POINT (.)"},
    {111, u"DIVISION SIGN (/)"},
    {144, u"NUM LOCK"},
    {192, u"~"},
}};

bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

}  // namespace

std::u16string KeyNameOf(int code, KeyNameVariant variant) {
    if (code == 4) return variant == KeyNameVariant::MainWindow ? u"鼠标中间" : u"鼠标中键";
    if (code >= 48 && code <= 57) return std::u16string(1, static_cast<char16_t>(u'0' + (code - 48)));
    // The number pad shares its names with the digit row: 101 gives "5", just as 53 does.
    if (code >= 96 && code <= 105) return std::u16string(1, static_cast<char16_t>(u'0' + (code - 96)));
    if (code >= 65 && code <= 90) return std::u16string(1, static_cast<char16_t>(code));
    // 112 gives 112 - 111 = 1, so "F1"; 127 gives "F16".
    if (code >= 112 && code <= 127) {
        const std::string number = std::to_string(code - 111);
        return u"F" + std::u16string(number.begin(), number.end());
    }
    const auto it =
        std::find_if(kNames.begin(), kNames.end(), [code](const auto& entry) { return entry.first == code; });
    return it != kNames.end() ? std::u16string(it->second) : u"Unknown";
}

int ParseHotkeyValue(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    long long value = 0;
    // One past the int maximum, so that -2147483648 can still be reached. Capping at each digit
    // keeps long input from overflowing.
    constexpr long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min(limit, value * 10 + (text[i] - u'0'));
    // "2147483648" becomes 2147483647 here, while "-2147483648" passes unchanged.
    return static_cast<int>(std::clamp<long long>(negative ? -value : value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

std::u16string FormatHotkeyValue(int code) {
    const std::string digits = std::to_string(code);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace protocol
