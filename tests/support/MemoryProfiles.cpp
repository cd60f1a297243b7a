/*
 * Holds each file as its text under its normalized path and parses that text anew on every read
 * and write, so what a test puts in with SetText is what the readers meet. The typed getters and
 * writers go through Find and Write, which take the lock for them; the profile functions do the
 * conversions. The mutex is not recursive, so neither Find nor Write may be called while it is
 * held.
 */
#include "MemoryProfiles.h"

#include "platform/profile/ProfileReading.h"
#include "platform/profile/ProfileText.h"
#include "platform/profile/Utf16.h"

std::optional<std::string> MemoryProfiles::Find(const std::filesystem::path& file, std::u16string_view section,
                                                std::u16string_view key) const {
    const std::lock_guard lock(m_mutex);
    const auto it = m_files.find(file.lexically_normal());
    // Looked up with find, since reading an unknown file must not create it.
    if (it == m_files.end()) return std::nullopt;
    return profile::ProfileValues(profile::ProfileDocument(it->second)).Find(text::ToUtf8(section), text::ToUtf8(key));
}

bool MemoryProfiles::Write(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                           std::string_view value) {
    const std::string sectionName = text::ToUtf8(section), keyName = text::ToUtf8(key);
    // Checked before the map is touched, so a refused write does not leave an empty file behind.
    if (!profile::IsWritableSection(sectionName) || !profile::IsWritableKey(keyName) ||
        !profile::IsWritableValue(value))
        return false;
    const std::lock_guard lock(m_mutex);
    // The first write to a file creates it, starting from empty text. Parsing, changing and
    // storing happen under one lock, so that two writers cannot lose each other's change.
    std::string& text = m_files[file.lexically_normal()];
    profile::ProfileDocument document(text);
    document.Set(sectionName, keyName, value);
    text = document.Text();
    return true;
}

int MemoryProfiles::GetInt(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                           int defaultValue) const {
    // The lock is already released here; the conversion works on Find's own copy of the value. A
    // missing key arrives as an empty optional.
    return profile::IntAsRead(Find(file, section, key), defaultValue);
}

std::u16string MemoryProfiles::GetString(const std::filesystem::path& file, std::u16string_view section,
                                         std::u16string_view key, std::u16string_view defaultValue,
                                         std::size_t bufferUnits) const {
    return profile::TextAsRead(Find(file, section, key), defaultValue, bufferUnits);
}

bool MemoryProfiles::WriteString(const std::filesystem::path& file, std::u16string_view section,
                                 std::u16string_view key, std::u16string_view value) {
    return Write(file, section, key, text::ToUtf8(value));
}

bool MemoryProfiles::GetStruct(const std::filesystem::path& file, std::u16string_view section,
                               std::u16string_view key, std::span<std::uint8_t> data) const {
    const auto value = Find(file, section, key);
    // When the key is missing, data is left untouched.
    return value && profile::DecodeStruct(*value, data);
}

bool MemoryProfiles::WriteStruct(const std::filesystem::path& file, std::u16string_view section,
                                 std::u16string_view key, std::span<const std::uint8_t> data) {
    // The encoded bytes pass the same checks in Write as any other value.
    return Write(file, section, key, profile::EncodeStruct(data));
}

void MemoryProfiles::SetText(const std::filesystem::path& file, std::string text) {
    const std::lock_guard lock(m_mutex);
    // Replaces the text unchecked, so a test can set up content that Write would refuse.
    m_files[file.lexically_normal()] = std::move(text);
}

std::string MemoryProfiles::Text(const std::filesystem::path& file) const {
    const std::lock_guard lock(m_mutex);
    const auto it = m_files.find(file.lexically_normal());
    // A file that was never written and one with empty text look the same here.
    return it == m_files.end() ? std::string() : it->second;
}
