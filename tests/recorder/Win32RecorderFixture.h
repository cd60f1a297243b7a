#pragma once
// KestroSr.exe installed in a folder of the test's own, with ffmpeg.exe, the host library and
// the plug-in, and the window titled "Vomicam" it sends its notices to, played by the test.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "protocol/RecorderMessages.h"
#include "protocol/RecorderProfileKeys.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/win32/ProcessProbes.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32ProcessLauncher.h"
#include "tests/support/MainWindowRelay.h"
#include "tests/support/TempInstallation.h"

inline constexpr std::uint32_t WM_CLOSE = 0x0010;

struct Notice {
    std::uint32_t message;
    std::uint64_t wParam;
};

class Win32Recorder : public testing::Test {
protected:
    Win32Recorder() {
        const auto root = installation.Root();
        std::filesystem::copy_file(BuildDir() / "recorder/windows/KestroSr.exe", root / "KestroSr.exe");
        std::filesystem::copy_file(BuildDir() / "recorder/obsapi/obsapi.dll", root / "obsapi.dll");
        std::filesystem::copy_file(
            SourceDir() / "packaging/windows/ffmpeg/node_modules/@ffmpeg-installer/win32-x64/ffmpeg.exe",
            root / "ffmpeg.exe");
        std::filesystem::create_directories(root / "plugins/VeskPlugin/locale");
        std::filesystem::copy_file(BuildDir() / "VeskPlugin/VeskPlugin.dll", root / "plugins/VeskPlugin.dll");
        for (const char* file : {"en.txt", "zh.txt"})
            std::filesystem::copy_file(SourceDir() / "VeskPlugin/locale" / file,
                                       root / "plugins/VeskPlugin/locale" / file);
        std::filesystem::copy_file(SourceDir() / "KESTROUI/res/profiles/kestro.ini", installation.RecorderProfile());
        SetProfile(protocol::kSavePathKey, (saveFolder / "kestro.mp4").u16string());
        SetProfile(u"BaseWidth", u"320");
        SetProfile(u"BaseHeight", u"240");
        main = desktop.RegisterWindow(kRelayTargetClass, u"",
                                      [this](std::uint32_t message, std::uint64_t wParam, std::uint64_t) {
                                          notices.push_back({message, wParam});
                                          return std::int64_t{0};
                                      });
        EXPECT_TRUE(main.has_value());
        relay = std::make_unique<MainWindowRelay>(installation.Root(), launcher, desktop);
        EXPECT_TRUE(relay->Started()) << "the window titled \"Vomicam\", from the installation";
    }

    void SetProfile(std::u16string_view key, const std::u16string& value) {
        ASSERT_TRUE(profile::WritePrivateProfileStringW(u"Publish", key, value, installation.RecorderProfile()));
    }

    // The recorder's window, once it has one.
    std::optional<ports::WindowId> RecorderWindow() {
        std::optional<ports::WindowId> window;
        desktop.ServeOwnWindowsUntil(
            [&] { return (window = desktop.FindWindow(protocol::kRecorderWindowClass, u"")).has_value(); },
            std::chrono::seconds(60));
        return window;
    }

    std::int64_t Send(ports::WindowId window, std::uint32_t message) {
        return desktop.SendMessageTimeout(window, message, 0, 0, std::chrono::seconds(30)).value_or(-1);
    }

    // Serves the main window until a notice of this kind has come (count in all); its wParam.
    std::optional<std::uint64_t> AwaitNotice(std::uint32_t message, std::size_t count = 1,
                                             std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
        const auto seen = [&] {
            std::size_t found = 0;
            for (const auto& notice : notices) found += notice.message == message;
            return found >= count;
        };
        if (!desktop.ServeOwnWindowsUntil(seen, timeout)) return std::nullopt;
        for (auto it = notices.rbegin(); it != notices.rend(); ++it)
            if (it->message == message) return it->wParam;
        return std::nullopt;
    }

    std::size_t Marks() const {
        std::size_t marks = 0;
        for (const auto& notice : notices) marks += notice.message == protocol::WM_RECORDER_MARK;
        return marks;
    }

    // Runs "KestroSr.exe <arguments>" as a command to the running recorder; its exit code.
    std::optional<std::uint32_t> RunCommand(const std::u16string& arguments) {
        platform_win32::probes::StartedProgram run(installation.Root() / "KestroSr.exe", arguments);
        std::optional<std::uint32_t> code;
        desktop.ServeOwnWindowsUntil(
            [&] { return (code = run.WaitForExit(std::chrono::milliseconds(10))).has_value(); },
            std::chrono::seconds(30));
        return code;
    }

    std::vector<std::filesystem::path> Recordings() const {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(saveFolder, error))
            if (entry.path().extension() == ".mp4") files.push_back(entry.path());
        return files;
    }

    TempInstallation installation{TempInstallation::CurrentFolder::Enter};
    std::filesystem::path saveFolder = installation.Root() / u8"高光 录像";
    platform_win32::Win32Desktop desktop;
    platform_win32::Win32ProcessLauncher launcher;
    std::optional<ports::WindowId> main;
    std::unique_ptr<MainWindowRelay> relay;
    std::vector<Notice> notices;
};
