#pragma once
#include <string>
#include <string_view>

#include "platform/profile/Utf16.h"

// The Windows API's wide texts are UTF-16, the program's texts UTF-8.
namespace platform_win32 {

inline std::wstring WideOf(std::string_view utf8) {
    const std::u16string wide = text::FromUtf8(utf8);
    return {wide.begin(), wide.end()};
}

inline std::string Utf8OfWide(std::wstring_view wide) {
    return text::ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

}  // namespace platform_win32
