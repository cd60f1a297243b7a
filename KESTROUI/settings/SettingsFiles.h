#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "Installation.h"
#include "platform/ports/Profiles.h"
#include "protocol/RecorderProfileKeys.h"

// The program's three settings files and every key it touches, with the default each reader
// uses. File names are relative to the installation folder.
namespace settings {

using protocol::kRecorderProfile;
inline constexpr std::string_view kMainStateFile = "VKS/1B9C3E4C1C9AB1FE.VKS";
inline constexpr std::string_view kAccountStateFile = "VKS/AE2E42C76ADA3F40.VKS";

using protocol::IntSetting;
using protocol::TextSetting;

// Where a scrambled or protected value lives.
struct StoredSetting {
    std::string_view file;
    std::u16string_view section;
    std::u16string_view key;
};

// Recorder profile, shared with the recorder.
inline constexpr IntSetting kDisableAero{kRecorderProfile, u"Video", u"DisableAero", 0};
using protocol::kBaseHeight;
using protocol::kBaseWidth;
using protocol::kStartStreamHotkey;
inline constexpr TextSetting kStopStreamHotkey{kRecorderProfile, u"Publish", u"StopStreamHotkey", u"50"};
// Its default names the system drive; read it through ReadSavePath.
using protocol::kSavePathKey;
using protocol::kSavePathSection;
inline constexpr IntSetting kAutoDeleteOn{kRecorderProfile, u"AutoDelete", u"IsTrue", 1};
inline constexpr IntSetting kAutoDeleteHours{kRecorderProfile, u"AutoDelete", u"AutoDeleteTime", 48};
inline constexpr IntSetting kRecordMode{kRecorderProfile, u"RecordMode", u"nRecordMode", 0};
inline constexpr IntSetting kAutoStop{kRecorderProfile, u"AutoStop", u"BoolAutoStop", 0};
inline constexpr IntSetting kMakeGif{kRecorderProfile, u"AutoStop", u"BoolGIF", 0};

// Main state file.
inline constexpr std::u16string_view kMainSection = u"07133396A7B8ED70";
inline constexpr IntSetting kReminderPeriodMs{kMainStateFile, kMainSection, u"5F4DD5E78C821EBB", 900000};
// The automatic-login flag is read with 0 at start-up and with 1 by the login dialog.
inline constexpr IntSetting kAutoLoginAtStartup{kMainStateFile, kMainSection, u"97A351DA49CDDD40", 0};
inline constexpr IntSetting kAutoLoginInDialog{kMainStateFile, kMainSection, u"97A351DA49CDDD40", 1};
inline constexpr IntSetting kLoggedIn{kMainStateFile, kMainSection, u"E79FD16E11498563", 0};
inline constexpr IntSetting kShowGuide{kMainStateFile, kMainSection, u"F430F640F7D42037", 0};
inline constexpr IntSetting kRememberCredentials{kMainStateFile, kMainSection, u"5B4C532D4CED19D6", 1};
inline constexpr StoredSetting kAccessToken{kMainStateFile, u"15B0E6254118D29B", u"15B0E6254118D29B"};

// Account state file.
inline constexpr std::u16string_view kAccountSection = u"E9B6668530FB3962";
inline constexpr StoredSetting kNickname{kAccountStateFile, kAccountSection, u"0AAE03909A55625E"};
inline constexpr StoredSetting kUserName{kAccountStateFile, kAccountSection, u"C67B2BADF3A0C1DF"};
inline constexpr StoredSetting kPassword{kAccountStateFile, kAccountSection, u"974DE1E0A023E04F"};

// The settings as the profiles port holds them, the files found in the installation folder.
// Nothing is cached: every Read goes to the port, every Write to it at once, and a write that
// fails is ignored (the next read yields the old value or the default).
class SettingsFiles {
public:
    SettingsFiles(ports::Profiles& profiles, Installation installation)
        : m_profiles(profiles), m_installation(std::move(installation)) {}

    int Read(const IntSetting& setting) const;
    void Write(const IntSetting& setting, int value) const;
    // Read through a buffer of 100 code units: at most 99 come back.
    std::u16string Read(const TextSetting& setting) const;
    void Write(const TextSetting& setting, std::u16string_view value) const;

    // "SavePath", with its default "<system drive>/kestroTemp/kestro.mp4".
    std::u16string ReadSavePath(const std::filesystem::path& systemDrive) const;
    void WriteSavePath(std::u16string_view value) const;

    // The start and stop hotkeys, as virtual-key codes.
    int ReadStartHotkey() const;
    int ReadStopHotkey() const;
    void WriteStartHotkey(int code) const;

    ports::Profiles& Profiles() const { return m_profiles; }
    std::filesystem::path FileOf(std::string_view name) const { return m_installation.File(name); }

private:
    ports::Profiles& m_profiles;
    Installation m_installation;
};

std::u16string DefaultSavePath(const std::filesystem::path& systemDrive);

// The platform's own separator between a path's parts, and every character that separates them
// there ("/" here, also "\\" on Windows).
inline constexpr char16_t kSeparator = static_cast<char16_t>(std::filesystem::path::preferred_separator);
inline constexpr std::u16string_view kSeparators =
    kSeparator == u'/' ? std::u16string_view(u"/") : std::u16string_view(u"/\\");

// The save folder of a "SavePath" value: the value less its last path component and the
// separator before it; a root keeps its separator ("/kestro.mp4" gives "/").
std::u16string SaveFolderOf(std::u16string_view savePath);
// The last component of a "SavePath" value, the whole value when it has no separator.
std::u16string SaveFileNameOf(std::u16string_view savePath);

// Texts of the program are UTF-16; paths go through UTF-8 (char8_t, which every platform's
// paths read as UTF-8).
std::filesystem::path PathOf(std::u16string_view text);
std::u16string TextOf(const std::filesystem::path& path);

}  // namespace settings
