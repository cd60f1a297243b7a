#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/ports/Profiles.h"

// Private-profile files on disk, as ports::Profiles describes them.
// Every call goes to the file at once: a parsed file is reused only while it is exactly the file
// on disk, so every read sees every write of any process. Safe to call from any thread and
// from several processes at once: a write never loses another process's write, and a reader
// never sees a half-written file.
namespace profile {

using ports::kTextBufferUnits;
using ports::kWhole;

// The value as a decimal integer: the default when the file, section or key is missing or
// the value is empty; otherwise blanks, one sign, then digits up to the first non-digit
// (none reads 0), saturating at the 32-bit range.
int GetPrivateProfileIntW(std::u16string_view section, std::u16string_view key, int defaultValue,
                          const std::filesystem::path& file);

// The value, or the default text without its trailing blanks, as if read into a buffer of
// bufferUnits code units: at most bufferUnits - 1 units come back, never half a surrogate pair.
std::u16string GetPrivateProfileStringW(std::u16string_view section, std::u16string_view key,
                                        std::u16string_view defaultValue, std::size_t bufferUnits,
                                        const std::filesystem::path& file);

// Creates the file, section and key as needed and replaces the value; every other line stays
// as it was, and the file keeps its encoding and line ends. False, and the file unchanged, when
// the target is not writable or a name or the value holds CR, LF or NUL (or ']' in a section,
// '=' in a key).
bool WritePrivateProfileStringW(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                                const std::filesystem::path& file);

// True and the bytes when the entry exists with exactly data.size() bytes and a matching
// checksum; false and data untouched otherwise.
bool GetPrivateProfileStructW(std::u16string_view section, std::u16string_view key, std::span<std::uint8_t> data,
                              const std::filesystem::path& file);

// Stores the bytes as upper-case hexadecimal pairs followed by the checksum byte (their sum
// modulo 256).
bool WritePrivateProfileStructW(std::u16string_view section, std::u16string_view key,
                                std::span<const std::uint8_t> data, const std::filesystem::path& file);

}  // namespace profile
