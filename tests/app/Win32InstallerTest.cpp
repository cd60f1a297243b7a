// VomicamSetup.exe under wine, silently, as an administrator's script runs it: a fresh
// installation, an upgrade over it, and the removal.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "platform/win32/ProcessProbes.h"
#include "tests/support/TempInstallation.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
namespace probes = platform_win32::probes;

namespace {

// Binary mode keeps line endings as they are, so two contents compare byte for byte. A file that
// cannot be opened gives an empty string, not an error.
std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Runs a program with arguments to its end; its exit code.
std::optional<std::uint32_t> RunToItsEnd(const fs::path& program, const std::u16string& arguments) {
    probes::StartedProgram started(program, arguments);
    // An empty result differs from exit code 0, so a run that yields no code fails the caller's
    // check as well.
    return started.WaitForExit(180s);
}

// Paths are relative to the installation folder. After the removal none of these may be left.
const char* const kShipped[] = {"KESTROUI.exe", "vomicam-jobs.exe", "KestroSr.exe", "ffmpeg.exe", "obsapi.dll", "vomicam.ini",
                                "plugins/VeskPlugin.dll", "plugins/VeskPlugin/locale/en.txt",
                                "plugins/VeskPlugin/locale/zh.txt", "Help/help.chm",
                                "VKS/75E5C56575CACA06.VKS", "VKS/B179E433BE77EB3D.VKS", "VKS/B007ADF95506BE46.VKS",
                                "VKS/DIRECT/1.jpg", "VKS/DIRECT/5.jpg", "uninstall.exe"};
// Kept apart from kShipped because the expectation is the opposite: setup creates these, but
// neither an upgrade nor the removal may touch them.
const char* const kPlayers[] = {"profiles/kestro.ini", "VKS/1B9C3E4C1C9AB1FE.VKS"};

TEST(Win32Installer, InstallsUpgradesAndRemovesKeepingThePlayersFiles) {
    // The space and the Chinese characters put the command line, the shortcut and the uninstaller
    // through a path that is neither plain ASCII nor one word.
    const fs::path folder = NewTestFolder("setup-") / u8"Vomicam 游戏";
    const fs::path setup = BuildDir() / "VomicamSetup.exe";
    // "/D=" must be the last argument and takes the rest of the line unquoted, so the folder is
    // appended as it is, space included.
    const std::u16string into = u"/S /D=" + folder.u16string();

    ASSERT_EQ(RunToItsEnd(setup, into), std::optional<std::uint32_t>(0));
    for (const char* file : kShipped) EXPECT_TRUE(fs::is_regular_file(folder / file)) << file;
    for (const char* file : kPlayers) EXPECT_TRUE(fs::is_regular_file(folder / file)) << file;
    const auto shortcut = probes::ReadShortcut(probes::StartMenuPrograms() / "Vomicam/Vomicam.lnk");
    ASSERT_TRUE(shortcut.has_value()) << "a Start-menu shortcut";
    EXPECT_TRUE(fs::equivalent(shortcut->target, folder / "KESTROUI.exe"));
    EXPECT_TRUE(fs::equivalent(shortcut->workingFolder, folder)) << "started in its installation folder";

    // The player changes the hotkey and logs in; the program is upgraded.
    std::ofstream(folder / "profiles/kestro.ini", std::ios::app) << "[Publish]\nStartStreamHotkey=53\n";
    // This file is in neither list, so it shows that the removal spares what setup did not
    // install.
    std::ofstream(folder / "VKS/AE2E42C76ADA3F40.VKS") << "[account]\n";
    const std::string profile = Content(folder / "profiles/kestro.ini");
    // The added word makes the state differ from what setup brings, so an overwritten file would
    // be noticed.
    const std::string state = Content(folder / "VKS/1B9C3E4C1C9AB1FE.VKS") + "changed";
    std::ofstream(folder / "VKS/1B9C3E4C1C9AB1FE.VKS", std::ios::binary | std::ios::trunc) << state;
    // Without this gap, a second run that did nothing would pass the checks that the player's
    // files are kept.
    fs::remove(folder / "ffmpeg.exe");
    ASSERT_EQ(RunToItsEnd(setup, into), std::optional<std::uint32_t>(0));
    EXPECT_TRUE(fs::is_regular_file(folder / "ffmpeg.exe")) << "what ships comes back";
    EXPECT_EQ(Content(folder / "profiles/kestro.ini"), profile) << "the player's profile is kept";
    EXPECT_EQ(Content(folder / "VKS/1B9C3E4C1C9AB1FE.VKS"), state) << "the player's state is kept";

    // "_?=" runs the uninstaller where it is, so this waits for the removal itself.
    ASSERT_EQ(RunToItsEnd(folder / "uninstall.exe", u"/S _?=" + folder.u16string()), std::optional<std::uint32_t>(0));
    // Run in place, the uninstaller cannot delete its own file. It is in kShipped, so the loop
    // below would fail on it.
    fs::remove(folder / "uninstall.exe");
    for (const char* file : kShipped) EXPECT_FALSE(fs::exists(folder / file)) << file;
    for (const char* file : kPlayers) EXPECT_TRUE(fs::is_regular_file(folder / file)) << file << " stays";
    EXPECT_TRUE(fs::is_regular_file(folder / "VKS/AE2E42C76ADA3F40.VKS")) << "the login's state stays";
    EXPECT_FALSE(fs::exists(probes::StartMenuPrograms() / "Vomicam/Vomicam.lnk"));
}

}  // namespace
