/*
 * Turns a value that may be missing into what a profile read returns. A number that is present but
 * empty gives the default, while a text that is present but empty stays empty.
 */
#include "ProfileReading.h"

#include "PrivateProfile.h"
#include "ProfileText.h"
#include "Utf16.h"

namespace profile {
namespace {

std::u16string CutToBuffer(std::u16string value, std::size_t bufferUnits) {
    if (bufferUnits == 0) return {};
    if (bufferUnits == kWhole || value.size() < bufferUnits) return value;
    // One unit stays free for the terminator: with room for 5, "abcdef" gives "abcd".
    std::size_t keep = bufferUnits - 1;
    // A cut must not leave half a surrogate pair, so a high half at the end goes too.
    if (keep > 0 && value[keep - 1] >= 0xD800 && value[keep - 1] <= 0xDBFF) --keep;
    value.resize(keep);
    return value;
}

}  // namespace

int IntAsRead(const std::optional<std::string>& value, int defaultValue) {
    if (!value || value->empty()) return defaultValue;
    return ParseProfileInt(*value);
}

std::u16string TextAsRead(const std::optional<std::string>& value, std::u16string_view defaultValue,
                          std::size_t bufferUnits) {
    if (value) return CutToBuffer(text::FromUtf8(*value), bufferUnits);
    // Windows drops the default's trailing blanks.
    while (!defaultValue.empty() && (defaultValue.back() == u' ' || defaultValue.back() == u'\t'))
        defaultValue.remove_suffix(1);
    return CutToBuffer(std::u16string(defaultValue), bufferUnits);
}

}  // namespace profile
