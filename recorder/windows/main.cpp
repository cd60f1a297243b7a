// KestroSr.exe: the recorder the main program starts. It owns the "OBSWindowClass" window,
// records with ffmpeg.exe on WM_RECORDER_START and completes the file on WM_RECORDER_STOP; it
// hosts the plug-ins in .\plugins through obsapi.dll. WM_CLOSE to its window ends it as a
// shutdown does, completing a running recording first.
//
//   KestroSr.exe                     run, from the installation folder (as the main program does)
//   KestroSr.exe COMMAND ...         tells the running recorder, or configures a plug-in (Commands.h)
#include <process.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "Commands.h"
#include "DialogLayerPresenter.h"
#include "HotkeyNames.h"
#include "MessageEventLoop.h"
#include "Recorder.h"
#include "RecorderProfile.h"
#include "Studio.h"
#include "WindowsCapture.h"
#include "platform/profile/Configuration.h"
#include "platform/win32/InstallationFolder.h"
#include "platform/win32/KeyWatch.h"
#include "platform/win32/MessageLoop.h"
#include "platform/win32/ScreenCapture.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/UserFolders.h"
#include "platform/win32/Win32SystemInfo.h"

namespace {

// "\\.\pipe\KestroSr-<process>-<random>-": the names of this recorder's sound pipes begin so.
std::string SoundPipePrefix() {
    std::random_device random;
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "\\\\.\\pipe\\KestroSr-%lu-%08x%08x-", static_cast<unsigned long>(_getpid()),
                  random(), random());
    return prefix;
}

}  // namespace

int main(int argc, char** argv) {
    // Its profile, ffmpeg and plug-ins are named relative to the current folder.
    if (!platform_win32::RunsInItsInstallationFolder()) {
        platform_win32::ReportForeignFolder("KestroSr");
        return 2;
    }
    platform_win32::Win32Desktop desktop;
    if (argc >= 2)
        return recorder::RunCommand(desktop, std::vector<std::string>(argv + 1, argv + argc),
                                    [] { obs_host::SetDialogPresenter(recorder::ShowDialogWithDialogLayer); });

    const recorder::Reporter report(processes::TraceLog(platform_win32::RuntimeFolder() / "KestroSr.log"));
    recorder::Studio studio(recorder::kPluginDataFolder);
    for (const auto& failure : studio.LoadPlugins(recorder::kPluginFolder))
        report("%s", failure.c_str());
    platform_win32::MessageLoop loop;
    recorder::MessageEventLoop events(loop);
    std::function<void()> pressed;
    platform_win32::KeyWatch hotkey([&] { pressed(); });
    const auto watch = [&](const recorder::RecorderProfile& profile) {
        const auto problem = hotkey.Watch(profile.startHotkey);
        if (!problem.empty())
            report("the start hotkey %d (%s) cannot be observed: %s", profile.startHotkey,
                         recorder::NameOfVirtualKey(profile.startHotkey).c_str(), problem.c_str());
    };
    // The screen where it can be copied, a synthetic picture otherwise.
    std::optional<recorder::Screen> screen;
    if (platform_win32::ScreenCanBeCaptured()) screen = recorder::Screen{"gdigrab", "desktop"};
    // What the player hears and the microphone, each through a pipe of its own that only this
    // recorder can have made; the two tones only where a test or the demo asks for them.
    const Configuration configuration("./vomicam.ini");
    const std::string pipes = SoundPipePrefix();
    const recorder::Sound sound{pipes + "desktop", pipes + "mic", configuration.RecorderTestTones()};
    std::vector<recorder::SoundFeedOrder> feeds;
    if (!sound.testTones)
        feeds = {{recorder::SoundFeed::Source::WhatIsHeard, sound.desktop},
                 {recorder::SoundFeed::Source::Microphone, sound.microphone}};
    recorder::Recorder::Capturing capturing{
        ".\\ffmpeg.exe", screen, sound,
        [&loop, &feeds, &report](const std::vector<std::string>& command, recorder::CaptureProcess::Events handlers) {
            return recorder::StartWindowsCapture(loop, command, std::move(handlers), feeds, report);
        },
        recorder::HoldOutput};
    const platform_win32::Win32SystemInfo system(configuration);
    recorder::Recorder recorder(desktop, system, events, studio, report, std::move(capturing), watch);
    pressed = [&] { recorder.PressHotkey(); };
    if (!recorder.Open()) {
        report("cannot open the recorder window");
        return 1;
    }
    watch(recorder::ReadRecorderProfile(system));
    std::fprintf(stderr, "KestroSr: ready\n");
    return loop.Run();
}
