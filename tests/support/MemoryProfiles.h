#pragma once
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ports/Profiles.h"

// The profiles port in memory, read and written as the files are (names, blanks, buffer sizes,
// struct encoding), for tests that are not about the files themselves.
class MemoryProfiles final : public ports::Profiles {
public:
    int GetInt(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
               int defaultValue) const override;
    std::u16string GetString(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                             std::u16string_view defaultValue, std::size_t bufferUnits) const override;
    bool WriteString(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                     std::u16string_view value) override;
    bool GetStruct(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                   std::span<std::uint8_t> data) const override;
    bool WriteStruct(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                     std::span<const std::uint8_t> data) override;

    // The whole text of a file (UTF-8), as a test sets it up or checks it.
    void SetText(const std::filesystem::path& file, std::string text);
    std::string Text(const std::filesystem::path& file) const;

private:
    std::optional<std::string> Find(const std::filesystem::path& file, std::u16string_view section,
                                    std::u16string_view key) const;
    bool Write(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
               std::string_view value);

    mutable std::mutex m_mutex;
    std::map<std::filesystem::path, std::string> m_files;
};
