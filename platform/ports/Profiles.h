#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace ports {

// Buffer size, in UTF-16 code units, that the settings texts are read through.
inline constexpr std::size_t kTextBufferUnits = 100;
// For values that must come back whole (protected and configuration values).
inline constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();

// Private-profile files: the initialization-file format shared with the recorder process.
// Section and key names are trimmed of blanks and compared without regard to ASCII case; the
// first section of a name holds, for reads and writes. Every call goes to the file at once, so
// every read sees every earlier write of any process. Safe to call from any thread.
class Profiles {
public:
    virtual ~Profiles() = default;

    // The value as a decimal integer: the default when the file, section or key is missing or
    // the value is empty; otherwise blanks, one sign, then digits up to the first non-digit
    // (none reads 0), saturating at the 32-bit range.
    virtual int GetInt(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                       int defaultValue) const = 0;
    // The value, or the default text without its trailing blanks, as if read into a buffer of
    // bufferUnits code units: at most bufferUnits - 1 units come back, never half a surrogate
    // pair.
    virtual std::u16string GetString(const std::filesystem::path& file, std::u16string_view section,
                                     std::u16string_view key, std::u16string_view defaultValue,
                                     std::size_t bufferUnits) const = 0;
    // Creates the file, section and key as needed and replaces the value; every other line
    // stays as it was. False, and the file unchanged, when the file is not writable or a name or
    // the value holds CR, LF or NUL (or ']' in a section, '=' in a key).
    virtual bool WriteString(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                             std::u16string_view value) = 0;
    // True and the bytes when the entry exists with exactly data.size() bytes and a matching
    // checksum; false and data untouched otherwise.
    virtual bool GetStruct(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                           std::span<std::uint8_t> data) const = 0;
    // Stores the bytes as upper-case hexadecimal pairs followed by the checksum byte (their sum
    // modulo 256).
    virtual bool WriteStruct(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                             std::span<const std::uint8_t> data) = 0;
};

}  // namespace ports
