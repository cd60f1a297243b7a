#pragma once
#include <string>
#include <string_view>

// UTF-8 and wide text (UTF-32, or UTF-16 where wchar_t has 16 bits). Ill-formed input becomes
// U+FFFD, one per bad sequence.
namespace obs_host {

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace obs_host
