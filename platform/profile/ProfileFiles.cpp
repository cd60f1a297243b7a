/*
 * Passes each call on to the matching function in namespace profile, moving the file from the
 * first argument to the last. The methods use no state of their own, so caching, locking and
 * encoding are all settled behind those functions.
 */
#include "ProfileFiles.h"

#include "PrivateProfile.h"

int ProfileFiles::GetInt(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                         int defaultValue) const {
    return profile::GetPrivateProfileIntW(section, key, defaultValue, file);
}

std::u16string ProfileFiles::GetString(const std::filesystem::path& file, std::u16string_view section,
                                       std::u16string_view key, std::u16string_view defaultValue,
                                       std::size_t bufferUnits) const {
    // bufferUnits counts the terminating unit as well, so a limit of 10 returns at most 9 units.
    return profile::GetPrivateProfileStringW(section, key, defaultValue, bufferUnits, file);
}

bool ProfileFiles::WriteString(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                               std::u16string_view value) {
    // False means that nothing was replaced, so the old value still stands.
    return profile::WritePrivateProfileStringW(section, key, value, file);
}

bool ProfileFiles::GetStruct(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                             std::span<std::uint8_t> data) const {
    // The size of data is part of the question: an entry of another length gives false.
    return profile::GetPrivateProfileStructW(section, key, data, file);
}

bool ProfileFiles::WriteStruct(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                               std::span<const std::uint8_t> data) {
    return profile::WritePrivateProfileStructW(section, key, data, file);
}
