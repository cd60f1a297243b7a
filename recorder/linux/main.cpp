// KestroSr: the recorder the main program starts. It owns the "OBSWindowClass" window, records
// with ffmpeg on WM_RECORDER_START and completes the file on WM_RECORDER_STOP; it hosts the
// plug-ins in ./plugins through the plug-in host library.
//
//   KestroSr                         run, from the installation folder (as the main program does)
//   KestroSr COMMAND ...             tells the running recorder, or configures a plug-in (Commands.h)
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Commands.h"
#include "HotkeyNames.h"
#include "HotkeyWatch.h"
#include "LinuxCapture.h"
#include "LinuxOutputHold.h"
#include "PollEventLoop.h"
#include "PulseFeed.h"
#include "QtDialogPresenter.h"
#include "Recorder.h"
#include "RecorderProfile.h"
#include "Studio.h"
#include "platform/linux/InstallationFolder.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/LinuxSystemInfo.h"
#include "platform/linux/PollLoop.h"
#include "platform/linux/UserFolders.h"
#include "platform/profile/Configuration.h"

namespace {

constexpr const char* kSoundFeed = "--sound-feed";

std::string FfmpegProgram() {
    std::error_code error;
    return std::filesystem::exists("./ffmpeg", error) ? "./ffmpeg" : "ffmpeg";
}

}  // namespace

int main(int argc, char** argv) {
    ::signal(SIGPIPE, SIG_IGN);
    // Its profile, ffmpeg and plug-ins are named relative to the current folder.
    if (!platform_linux::RunsInItsInstallationFolder()) {
        platform_linux::ReportForeignFolder("KestroSr");
        return 2;
    }
    const recorder::Reporter report(processes::TraceLog(platform_linux::RuntimeFolder() / "KestroSr.log"));
    // A sound feed of a recording, started by the recorder itself: until ffmpeg stops reading.
    if (argc == 3 && std::string(argv[1]) == kSoundFeed) {
        recorder::PulseFeed feed(argv[2], 1, report);
        feed.WaitUntilUnread();
        return 0;
    }
    auto desktop = platform_linux::LinuxDesktop::Open(platform_linux::RuntimeFolder());
    if (!desktop) {
        std::fprintf(stderr, "KestroSr: the runtime folder is not usable\n");
        return 1;
    }
    if (argc >= 2) {
        std::unique_ptr<recorder::DisplayDialogs> dialogs;
        return recorder::RunCommand(*desktop, std::vector<std::string>(argv + 1, argv + argc),
                                    [&] { dialogs = std::make_unique<recorder::DisplayDialogs>(); });
    }

    recorder::Studio studio(recorder::kPluginDataFolder);
    for (const auto& failure : studio.LoadPlugins(recorder::kPluginFolder))
        report("%s", failure.c_str());
    const char* displayVariable = std::getenv("DISPLAY");
    const std::string display = displayVariable ? displayVariable : "";
    platform_linux::PollLoop loop;
    recorder::PollEventLoop events(loop);
    std::function<void()> pressed;
    recorder::HotkeyWatch hotkey(display, [&] { pressed(); });
    int watched = -1;
    const auto watch = [&](const recorder::RecorderProfile& profile) {
        const auto problem = hotkey.Watch(profile.startHotkey);
        if (!problem.empty())
            report("the start hotkey %d (%s) cannot be observed: %s", profile.startHotkey,
                         recorder::NameOfVirtualKey(profile.startHotkey).c_str(), problem.c_str());
        if (hotkey.Descriptor() == watched) return;
        if (watched >= 0) loop.Unwatch(watched);
        watched = hotkey.Descriptor();
        if (watched >= 0) loop.Watch(watched, [&] { hotkey.Dispatch(); });
    };
    // The X11 screen where there is a display, a synthetic picture otherwise.
    // The sound server's: what the player hears (the default output's monitor) and the default
    // input, the microphone, each fed by a process of ours; the two tones only where a test or
    // the demo asks for them.
    const Configuration configuration("./vomicam.ini");
    recorder::Sound sound{"/dev/fd/3", "/dev/fd/4", configuration.RecorderTestTones()};
    std::vector<std::vector<std::string>> feeds;
    if (!sound.testTones)
        for (const char* device : {"@DEFAULT_MONITOR@", "@DEFAULT_SOURCE@"})
            feeds.push_back({"./KestroSr", kSoundFeed, device});
    recorder::Recorder::Capturing capturing{
        FfmpegProgram(), display.empty() ? std::nullopt : std::optional<recorder::Screen>({"x11grab", display}), sound,
        [&loop, &feeds](const std::vector<std::string>& command, recorder::CaptureProcess::Events handlers) {
            return recorder::StartLinuxCapture(loop, command, std::move(handlers), feeds);
        },
        recorder::HoldOutput};
    const platform_linux::LinuxSystemInfo system(configuration);
    recorder::Recorder recorder(*desktop, system, events, studio, report, std::move(capturing), watch);
    pressed = [&] { recorder.PressHotkey(); };
    if (!recorder.Open()) {
        report("cannot open the recorder window");
        return 1;
    }
    loop.Watch(desktop->WaitDescriptor(), [&] { desktop->DispatchPending(); });
    loop.OnSignals({SIGTERM, SIGINT, SIGHUP}, [&](int) { recorder.Shutdown(); });
    watch(recorder::ReadRecorderProfile(system));
    std::fprintf(stderr, "KestroSr: ready\n");
    return loop.Run();
}
