#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// Paths to and from UTF-8 text. Only char8_t is read as UTF-8 by every platform's paths: a
// plain std::string is taken in the system's code page on Windows.
namespace text {

inline std::filesystem::path PathOfUtf8(std::string_view utf8) { return std::u8string(utf8.begin(), utf8.end()); }

inline std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return {utf8.begin(), utf8.end()};
}

}  // namespace text
