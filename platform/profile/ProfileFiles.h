/*
 * Declares reads and writes of integers, strings and raw structs, each addressed by file, section
 * and key. The class holds no fields, so every call names its file anew; reads are const and
 * writes are not.
 */
#pragma once
#include "platform/ports/Profiles.h"

// The profiles port over the files on disk.
class ProfileFiles final : public ports::Profiles {
public:
    int GetInt(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
               int defaultValue) const override;
    std::u16string GetString(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                             std::u16string_view defaultValue, std::size_t bufferUnits) const override;
    bool WriteString(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                     std::u16string_view value) override;
    // The caller supplies and owns the storage; its size travels with the span.
    bool GetStruct(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                   std::span<std::uint8_t> data) const override;
    bool WriteStruct(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                     std::span<const std::uint8_t> data) override;
};
