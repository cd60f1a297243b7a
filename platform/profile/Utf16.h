#pragma once
#include <string>
#include <string_view>

// UTF-8 and UTF-16 conversion: plain code, needed below the platform layer (profile files are
// UTF-8, the program's texts UTF-16). Ill-formed input becomes U+FFFD, one per bad sequence.
namespace text {

std::u16string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

}  // namespace text
