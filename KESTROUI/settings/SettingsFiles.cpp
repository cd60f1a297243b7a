/*
 * Passes each settings access to the profiles port, resolving the file name against the
 * installation folder on the way. Also holds the helpers that split a save path and convert
 * between paths and UTF-16 text.
 */
#include "SettingsFiles.h"

#include <string>

#include "platform/profile/Utf16.h"
#include "protocol/KeyNames.h"

namespace settings {

std::filesystem::path Installation::GuidePicture(int number) const {
    return File("VKS/DIRECT/" + std::to_string(number) + ".jpg");
}

int SettingsFiles::Read(const IntSetting& setting) const {
    return m_profiles.GetInt(FileOf(setting.file), setting.section, setting.key, setting.defaultValue);
}

void SettingsFiles::Write(const IntSetting& setting, int value) const {
    // The digits and a possible minus sign are ASCII, so widening them one char at a time gives
    // correct UTF-16.
    const std::string digits = std::to_string(value);
    m_profiles.WriteString(FileOf(setting.file), setting.section, setting.key,
                           std::u16string(digits.begin(), digits.end()));
}

std::u16string SettingsFiles::Read(const TextSetting& setting) const {
    return m_profiles.GetString(FileOf(setting.file), setting.section, setting.key, setting.defaultValue,
                                ports::kTextBufferUnits);
}

void SettingsFiles::Write(const TextSetting& setting, std::u16string_view value) const {
    m_profiles.WriteString(FileOf(setting.file), setting.section, setting.key, value);
}

std::u16string SettingsFiles::ReadSavePath(const std::filesystem::path& systemDrive) const {
    // The default is built on each call because it depends on the drive. The buffer limit of the
    // other texts applies here too, which is why PrepareSaveFolder refuses longer paths.
    return m_profiles.GetString(FileOf(kRecorderProfile), kSavePathSection, kSavePathKey, DefaultSavePath(systemDrive),
                                ports::kTextBufferUnits);
}

void SettingsFiles::WriteSavePath(std::u16string_view value) const {
    m_profiles.WriteString(FileOf(kRecorderProfile), kSavePathSection, kSavePathKey, value);
}

int SettingsFiles::ReadStartHotkey() const { return protocol::ParseHotkeyValue(Read(kStartStreamHotkey)); }
int SettingsFiles::ReadStopHotkey() const { return protocol::ParseHotkeyValue(Read(kStopStreamHotkey)); }
void SettingsFiles::WriteStartHotkey(int code) const { Write(kStartStreamHotkey, protocol::FormatHotkeyValue(code)); }

std::u16string DefaultSavePath(const std::filesystem::path& systemDrive) {
    return TextOf(systemDrive / "kestroTemp" / "kestro.mp4");
}

std::u16string SaveFolderOf(std::u16string_view savePath) {
    const auto slash = savePath.find_last_of(kSeparators);
    if (slash == std::u16string_view::npos) return {};
    // In "/a/b.mp4" the last separator is at 2, giving "/a"; at 0 one character is kept, since an
    // empty result would lose the root.
    return std::u16string(savePath.substr(0, slash == 0 ? 1 : slash));
}

std::u16string SaveFileNameOf(std::u16string_view savePath) {
    const auto slash = savePath.find_last_of(kSeparators);
    // A value ending in a separator gives an empty name, as substr accepts a start equal to the
    // size.
    return std::u16string(slash == std::u16string_view::npos ? savePath : savePath.substr(slash + 1));
}

std::filesystem::path PathOf(std::u16string_view text) {
    const std::string utf8 = text::ToUtf8(text);
    // Built from char8_t because a path made from plain char would be read in the native narrow
    // encoding, which on Windows need not be UTF-8.
    return std::u8string(utf8.begin(), utf8.end());
}

std::u16string TextOf(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return text::FromUtf8(std::string(utf8.begin(), utf8.end()));
}

}  // namespace settings
