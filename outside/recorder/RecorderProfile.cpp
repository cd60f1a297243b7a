/*
 * Reads the recorder's settings from the profile and brings them into usable ranges. Each call
 * reads afresh, so a caller sees what was last written there.
 */
#include "RecorderProfile.h"

#include <algorithm>

#include "platform/linux/UserFolders.h"
#include "platform/profile/Configuration.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/Utf16.h"

namespace recorder {
namespace {

const std::filesystem::path kProfile = "./profiles/kestro.ini";

// Zero and negative sizes take the fallback; the last step clears the lowest bit. So 0 gives the
// fallback, 5 gives 16 and 1367 gives 1366.
int EvenSize(int value, int fallback) {
    if (value <= 0) value = fallback;
    return std::clamp(value, 16, 7680) & ~1;
}

}  // namespace

std::filesystem::path SaveFolderOf(const std::filesystem::path& savePath) {
    // A bare file name has no parent, which means the current folder.
    const auto folder = savePath.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

RecorderProfile ReadRecorderProfile() {
    const auto drive = platform_linux::SystemDriveFolder(Configuration("./vomicam.ini").SystemDrive());
    const auto fallback = text::FromUtf8((drive / "kestroTemp" / "kestro.mp4").string());
    const auto savePath = profile::GetPrivateProfileStringW(u"Publish", u"SavePath", fallback,
                                                            profile::kTextBufferUnits, kProfile);
    RecorderProfile result;
    // The fallback passed above serves a missing key; this check also covers a key that is present
    // but empty.
    result.saveFolder = SaveFolderOf(text::ToUtf8(savePath.empty() ? fallback : savePath));
    result.width = EvenSize(profile::GetPrivateProfileIntW(u"Video", u"BaseWidth", 0, kProfile), 1280);
    result.height = EvenSize(profile::GetPrivateProfileIntW(u"Video", u"BaseHeight", 0, kProfile), 720);
    result.framesPerSecond = std::clamp(profile::GetPrivateProfileIntW(u"Video", u"FPS", 30, kProfile), 1, 120);
    const auto hotkey = profile::GetPrivateProfileStringW(u"Publish", u"StartStreamHotkey", u"49",
                                                          profile::kTextBufferUnits, kProfile);
    // Text that does not start with a number gives 0.
    result.startHotkey = std::atoi(text::ToUtf8(hotkey).c_str());
    return result;
}

}  // namespace recorder
