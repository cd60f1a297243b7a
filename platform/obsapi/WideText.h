#pragma once
#include <string>
#include <string_view>

// UTF-8 and wide text (one wchar_t per code point). Ill-formed input becomes U+FFFD, one per
// bad sequence.
namespace obs_host {

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace obs_host
