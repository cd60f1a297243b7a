#pragma once
#include <string_view>

// Where a setting lives in the program's profile files, with the default its readers use, and
// the keys of the recorder profile that both the program and the recorder read. File names are
// relative to the installation folder.
namespace protocol {

struct IntSetting {
    std::string_view file;
    std::u16string_view section;
    std::u16string_view key;
    int defaultValue;
};

struct TextSetting {
    std::string_view file;
    std::u16string_view section;
    std::u16string_view key;
    std::u16string_view defaultValue;
};

inline constexpr std::string_view kRecorderProfile = "profiles/kestro.ini";

inline constexpr IntSetting kBaseWidth{kRecorderProfile, u"Video", u"BaseWidth", 0};
inline constexpr IntSetting kBaseHeight{kRecorderProfile, u"Video", u"BaseHeight", 0};
inline constexpr IntSetting kFramesPerSecond{kRecorderProfile, u"Video", u"FPS", 30};
inline constexpr TextSetting kStartStreamHotkey{kRecorderProfile, u"Publish", u"StartStreamHotkey", u"49"};
// Its default names the system drive, so each side reads it with a default of its own.
inline constexpr std::u16string_view kSavePathSection = u"Publish";
inline constexpr std::u16string_view kSavePathKey = u"SavePath";

}  // namespace protocol
