/*
 * Turns the shared ini file into the settings a recording is made with, reading the file again at
 * each call and keeping nothing in between. Text goes from UTF-16 to UTF-8 to a path; sizes and
 * the frame rate are forced into range here, so callers need not check those.
 */
#include "RecorderProfile.h"

#include <algorithm>

#include "platform/profile/PrivateProfile.h"
#include "platform/profile/Utf16.h"
#include "platform/profile/Utf8Path.h"
#include "protocol/KeyNames.h"
#include "protocol/RecorderProfileKeys.h"

namespace recorder {
namespace {

int EvenSize(int value, int fallback) {
    // Zero and negative sizes take the fallback. Clearing the lowest bit then makes the size even:
    // 1081 becomes 1080, while 5 is first raised to 16. Both limits are even, so the rounding
    // cannot leave the range.
    if (value <= 0) value = fallback;
    return std::clamp(value, 16, 7680) & ~1;
}

}  // namespace

std::filesystem::path SaveFolderOf(const std::filesystem::path& savePath) {
    const auto folder = savePath.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

RecorderProfile ReadRecorderProfile(const ports::SystemInfo& system) {
    const auto fallback = text::FromUtf8(text::Utf8Of(system.SystemDrive() / "kestroTemp" / "kestro.mp4"));
    const std::filesystem::path file(protocol::kRecorderProfile);
    const auto readInt = [&file](const protocol::IntSetting& setting) {
        return profile::GetPrivateProfileIntW(setting.section, setting.key, setting.defaultValue, file);
    };
    const auto savePath = profile::GetPrivateProfileStringW(protocol::kSavePathSection, protocol::kSavePathKey,
                                                            fallback, profile::kTextBufferUnits, file);
    RecorderProfile result;
    // A key that is present but empty counts as not set.
    result.saveFolder = SaveFolderOf(text::PathOfUtf8(text::ToUtf8(savePath.empty() ? fallback : savePath)));
    result.width = EvenSize(readInt(protocol::kBaseWidth), 1280);
    result.height = EvenSize(readInt(protocol::kBaseHeight), 720);
    result.framesPerSecond = std::clamp(readInt(protocol::kFramesPerSecond), 1, 120);
    const auto& hotkey = protocol::kStartStreamHotkey;
    result.startHotkey = protocol::ParseHotkeyValue(profile::GetPrivateProfileStringW(
        hotkey.section, hotkey.key, hotkey.defaultValue, profile::kTextBufferUnits, file));
    return result;
}

}  // namespace recorder
