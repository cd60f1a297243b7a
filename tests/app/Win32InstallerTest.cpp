// VomicamSetup.exe under wine, silently, as an administrator's script runs it: a fresh
// installation, an upgrade over it, and the removal.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "platform/win32/ProcessProbes.h"
#include "platform/win32/Win32Desktop.h"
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

// A Vomicam that runs with its recorder keeps its programs from being replaced or removed: the
// upgrade and the removal ask it to close through its window and wait for it, then do the whole
// job; a file that still cannot be replaced makes a silent run end with a non-zero status.
class Win32InstallerWhileRunning : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunToItsEnd(setup, into), std::optional<std::uint32_t>(0));
        // Marks the installed programs as an older build's: an upgrade makes them the new ones.
        for (const char* name : {"KESTROUI.exe", "KestroSr.exe"})
            std::ofstream(folder / name, std::ios::binary | std::ios::app) << "an older build";
        fs::current_path(folder);
    }
    void TearDown() override {
        fs::current_path(installation.Root());
        for (const auto& left : probes::ProgramsRunningFrom(folder)) probes::End(left.id);
    }
    // Started as its shortcut starts it; true once its window and its recorder are up.
    bool StartVomicam() {
        program = std::make_unique<probes::StartedProgram>(folder / "KESTROUI.exe");
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < end) {
            bool recorder = false;
            for (const auto& running : probes::ProgramsRunningFrom(folder)) recorder |= running.name == u"KestroSr.exe";
            if (recorder && desktop.FindInstallationWindow(u"#32770", u"Vomicam")) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    bool IsTheShippedOne(const char* name) const {
        return Content(folder / name) == Content(BuildDir() / "packaging/windows/staging" / name);
    }

    TempInstallation installation{TempInstallation::CurrentFolder::Enter};
    const fs::path folder = NewTestFolder("running-") / u8"Vomicam 游戏";
    const fs::path setup = BuildDir() / "VomicamSetup.exe";
    const std::u16string into = u"/S /D=" + folder.u16string();
    platform_win32::Win32Desktop desktop;
    std::unique_ptr<probes::StartedProgram> program;  // Vomicam, as its shortcut starts it
};

TEST_F(Win32InstallerWhileRunning, AnUpgradeClosesTheRunningProgramAndReplacesEveryProgram) {
    ASSERT_TRUE(StartVomicam());
    ASSERT_EQ(RunToItsEnd(setup, into), std::optional<std::uint32_t>(0));
    EXPECT_EQ(program->WaitForExit(0ms), std::optional<std::uint32_t>(0)) << "closed as the player closes it";
    EXPECT_TRUE(probes::ProgramsRunningFrom(folder).empty());
    EXPECT_TRUE(IsTheShippedOne("KESTROUI.exe"));
    EXPECT_TRUE(IsTheShippedOne("KestroSr.exe"));
}

TEST_F(Win32InstallerWhileRunning, AnUpgradeWithoutAFolderGoesWhereVomicamWasInstalled) {
    ASSERT_EQ(RunToItsEnd(setup, u"/S"), std::optional<std::uint32_t>(0));
    EXPECT_TRUE(IsTheShippedOne("KESTROUI.exe"));
    EXPECT_FALSE(fs::exists(probes::LocalApplicationData() / "Programs/Vomicam/KESTROUI.exe")) << "not a second copy";
}

TEST_F(Win32InstallerWhileRunning, ARemovalClosesTheRunningProgramAndRemovesWhatShips) {
    ASSERT_TRUE(StartVomicam());
    ASSERT_EQ(RunToItsEnd(folder / "uninstall.exe", u"/S _?=" + folder.u16string()), std::optional<std::uint32_t>(0));
    EXPECT_EQ(program->WaitForExit(0ms), std::optional<std::uint32_t>(0));
    EXPECT_TRUE(probes::ProgramsRunningFrom(folder).empty());
    for (const char* file : kShipped) {
        if (std::string_view(file) == "uninstall.exe") continue;  // it runs, in place
        EXPECT_FALSE(fs::exists(folder / file)) << file;
    }
    for (const char* file : kPlayers) EXPECT_TRUE(fs::is_regular_file(folder / file)) << file << " stays";
}

TEST_F(Win32InstallerWhileRunning, AFileThatCannotBeReplacedEndsASilentRunWithANonZeroStatus) {
    probes::ExclusiveHold held(folder / "Help/help.chm");
    ASSERT_TRUE(held.Held());
    const auto status = RunToItsEnd(setup, into);
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(*status, 0u) << "an upgrade that left an old file in place says so";
    const auto removal = RunToItsEnd(folder / "uninstall.exe", u"/S _?=" + folder.u16string());
    ASSERT_TRUE(removal.has_value());
    EXPECT_NE(*removal, 0u) << "so does a removal that left one";
}

// The pages a player clicks through: the installer's (welcome, folder, progress, finish, which
// starts Vomicam and makes the desktop shortcut), then the removal's (it asks first) while that
// Vomicam runs.
TEST_F(Win32InstallerWhileRunning, ThePagesInstallStartVomicamAndTheRemovalAsksThenClosesIt) {
    // Pressing "next", "install", "finish" (the wizard's button 1) until the wizard has gone; each
    // page names itself after the caption.
    const auto clickThrough = [&](probes::StartedProgram& wizard, const std::u16string& caption) {
        constexpr std::uint32_t WM_COMMAND = 0x0111;
        int pages = 0;
        for (int i = 0; i < 120 && !wizard.WaitForExit(500ms); ++i)
            for (const auto& window : probes::VisibleWindowsOf(wizard.Id()))
                if (window.title.starts_with(caption)) {
                    desktop.SendMessageTimeout(window.window, WM_COMMAND, 1, 0, 5s);
                    ++pages;
                }
        return pages;
    };
    fs::current_path(installation.Root());
    const fs::path fresh = NewTestFolder("pages-") / u8"Vomicam 游戏";
    probes::StartedProgram setupWizard(setup, u"/D=" + fresh.u16string());
    EXPECT_GE(clickThrough(setupWizard, u"Vomicam 安装"), 3) << "welcome, folder and finish, in Chinese";
    EXPECT_EQ(setupWizard.WaitForExit(0ms), std::optional<std::uint32_t>(0));
    EXPECT_TRUE(fs::is_regular_file(fresh / "KESTROUI.exe"));
    EXPECT_TRUE(fs::exists(probes::Desktop() / "Vomicam.lnk")) << "the desktop shortcut the finish page offers";

    fs::current_path(fresh);
    std::optional<ports::WindowId> started;
    EXPECT_TRUE(desktop.ServeOwnWindowsUntil(
        [&] { return (started = desktop.FindInstallationWindow(u"#32770", u"Vomicam")).has_value(); }, 60s))
        << "the finish page starts Vomicam in its folder";

    probes::StartedProgram removal(fresh / "uninstall.exe", u"_?=" + fresh.u16string());
    EXPECT_GE(clickThrough(removal, u"Vomicam 卸载"), 2) << "it asks, then it says it is done";
    EXPECT_EQ(removal.WaitForExit(0ms), std::optional<std::uint32_t>(0));
    EXPECT_TRUE(probes::ProgramsRunningFrom(fresh).empty()) << "Vomicam was closed first";
    EXPECT_FALSE(fs::exists(fresh / "KESTROUI.exe"));
    EXPECT_FALSE(fs::exists(probes::Desktop() / "Vomicam.lnk"));
    fs::current_path(installation.Root());
}

// Every program and library that ships says what it is and which version, and every program
// carries the manifest Windows reads: the systems it supports, DPI awareness (the screen in
// physical pixels, whatever the desktop's scaling) and long paths.
TEST(Win32Shipped, EveryProgramAndLibraryCarriesItsVersionAndManifest) {
    const fs::path staging = BuildDir() / "packaging/windows/staging";
    for (const char* file : {"KESTROUI.exe", "KestroSr.exe", "vomicam-jobs.exe", "obsapi.dll", "plugins/VeskPlugin.dll"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(probes::VersionText(staging / file, u"ProductName"), std::optional<std::u16string>(u"Vomicam"));
        EXPECT_EQ(probes::VersionText(staging / file, u"ProductVersion"), std::optional<std::u16string>(u"1.0.1"));
        EXPECT_EQ(probes::VersionText(staging / file, u"FileVersion"), std::optional<std::u16string>(u"1.0.1"));
        const std::string manifest = probes::ManifestOf(staging / file);
        EXPECT_NE(manifest.find("assemblyIdentity"), std::string::npos);
        if (!std::string_view(file).ends_with(".exe")) continue;
        for (const char* says : {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
                                 "<dpiAware", "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true",
                                 "level=\"asInvoker\""})
            EXPECT_NE(manifest.find(says), std::string::npos) << says;
    }
    EXPECT_EQ(probes::VersionText(staging / "KestroSr.exe", u"FileDescription"),
              std::optional<std::u16string>(u"Vomicam 录像程序"));
    EXPECT_EQ(probes::VersionText(BuildDir() / "VomicamSetup.exe", u"ProductVersion"), std::optional<std::u16string>(u"1.0.1"));
}

}  // namespace
