#include "SettingsFiles.h"

#include <string>

#include "platform/profile/PrivateProfile.h"
#include "platform/profile/Utf16.h"

namespace settings {

std::filesystem::path GuidePicture(int number) { return "./VKS/DIRECT/" + std::to_string(number) + ".jpg"; }

int Read(const IntSetting& setting) {
    return profile::GetPrivateProfileIntW(setting.section, setting.key, setting.defaultValue, setting.file);
}

void Write(const IntSetting& setting, int value) {
    const std::string digits = std::to_string(value);
    profile::WritePrivateProfileStringW(setting.section, setting.key, std::u16string(digits.begin(), digits.end()),
                                        setting.file);
}

std::u16string Read(const TextSetting& setting) {
    return profile::GetPrivateProfileStringW(setting.section, setting.key, setting.defaultValue,
                                             profile::kTextBufferUnits, setting.file);
}

void Write(const TextSetting& setting, std::u16string_view value) {
    profile::WritePrivateProfileStringW(setting.section, setting.key, value, setting.file);
}

std::u16string DefaultSavePath(const std::filesystem::path& systemDrive) {
    return TextOf(systemDrive / "kestroTemp" / "kestro.mp4");
}

std::u16string ReadSavePath(const std::filesystem::path& systemDrive) {
    return profile::GetPrivateProfileStringW(kSavePathSection, kSavePathKey, DefaultSavePath(systemDrive),
                                             profile::kTextBufferUnits, kRecorderProfile);
}

void WriteSavePath(std::u16string_view value) {
    profile::WritePrivateProfileStringW(kSavePathSection, kSavePathKey, value, kRecorderProfile);
}

std::u16string SaveFolderOf(std::u16string_view savePath) {
    const auto slash = savePath.rfind(u'/');
    if (slash == std::u16string_view::npos) return {};
    return std::u16string(savePath.substr(0, slash == 0 ? 1 : slash));
}

std::filesystem::path PathOf(std::u16string_view text) { return text::ToUtf8(text); }

std::u16string TextOf(const std::filesystem::path& path) { return text::FromUtf8(path.string()); }

}  // namespace settings
