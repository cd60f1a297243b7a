// KestroSr: the recorder the main program starts. It owns the "OBSWindowClass" window, records
// with ffmpeg on WM_RECORDER_START and completes the file on WM_RECORDER_STOP; it hosts the
// plug-ins in ./plugins through the plug-in host library.
//
//   KestroSr                         run, from the installation folder (as the main program does)
//   KestroSr --press-hotkey          the running recorder acts as if its start hotkey was pressed
//   KestroSr --scene NAME            the running recorder switches scenes (Game, Desktop)
//   KestroSr --volume SOURCE LEVEL   sets desktop or mic to LEVEL (0 to 1) in the running recorder
//   KestroSr --mute SOURCE           toggles the mute of desktop or mic in the running recorder
//   KestroSr --configure PLUGIN      shows the plug-in's configuration dialog; a running recorder
//                                    then restarts that plug-in, so it takes up what was chosen
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "ConfigureCommand.h"
#include "HotkeyWatch.h"
#include "Recorder.h"
#include "KestroSrMessages.h"
#include "RecorderProfile.h"
#include "Studio.h"
#include "platform/linux/InstallationFolder.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/PollLoop.h"
#include "platform/linux/UserFolders.h"

namespace {

const char kUsage[] =
    "usage: KestroSr [--press-hotkey | --scene NAME | --volume desktop|mic LEVEL | --mute desktop|mic |"
    " --configure PLUGIN]\n";

// Sends one of our messages to the running recorder; the exit code.
int Tell(ports::Desktop& desktop, std::uint32_t message, std::uint64_t wParam, std::uint64_t lParam) {
    const auto window = desktop.FindWindow(protocol::kRecorderWindowClass, u"");
    const auto result = window ? desktop.SendMessage(*window, message, wParam, lParam) : std::nullopt;
    if (!result) {
        std::fprintf(stderr, "KestroSr: no recorder is running\n");
        return 1;
    }
    if (*result == 0 && message != recorder::KESTROSR_PRESS_HOTKEY) {
        std::fprintf(stderr, "KestroSr: the recorder refused the request\n");
        return 1;
    }
    return 0;
}

std::optional<std::uint64_t> SourceOf(const char* name) {
    if (std::strcmp(name, "desktop") == 0) return 0;
    if (std::strcmp(name, "mic") == 0) return 1;
    return std::nullopt;
}

int Command(ports::Desktop& desktop, int argc, char** argv) {
    const std::string option = argv[1];
    if (option == "--press-hotkey" && argc == 2) return Tell(desktop, recorder::KESTROSR_PRESS_HOTKEY, 0, 0);
    if (option == "--scene" && argc == 3) {
        const auto index = recorder::Studio::SceneIndexOf(argv[2]);
        if (!index) {
            std::fprintf(stderr, "KestroSr: no scene %s (the scenes are Game and Desktop)\n", argv[2]);
            return 2;
        }
        return Tell(desktop, recorder::KESTROSR_SWITCH_SCENE, static_cast<std::uint64_t>(*index), 0);
    }
    if (option == "--volume" && argc == 4 && SourceOf(argv[2])) {
        char* end = nullptr;
        const double level = std::strtod(argv[3], &end);
        if (end == argv[3] || *end != '\0' || !(level >= 0.0 && level <= 1.0)) {
            std::fprintf(stderr, "KestroSr: a level is a number from 0 to 1\n");
            return 2;
        }
        return Tell(desktop, recorder::KESTROSR_SET_VOLUME, *SourceOf(argv[2]),
                    static_cast<std::uint64_t>(level * 1000.0 + 0.5));
    }
    if (option == "--mute" && argc == 3 && SourceOf(argv[2]))
        return Tell(desktop, recorder::KESTROSR_TOGGLE_MUTE, *SourceOf(argv[2]), 0);
    if (option == "--configure" && argc == 3) return recorder::ConfigurePlugin(desktop, argv[2]);
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ::signal(SIGPIPE, SIG_IGN);
    // Its profile, ffmpeg and plug-ins are named relative to the current folder.
    if (!platform_linux::RunsInItsInstallationFolder()) {
        platform_linux::ReportForeignFolder("KestroSr");
        return 2;
    }
    auto desktop = platform_linux::LinuxDesktop::Open(platform_linux::RuntimeFolder());
    if (!desktop) {
        std::fprintf(stderr, "KestroSr: the runtime folder is not usable\n");
        return 1;
    }
    if (argc >= 2) return Command(*desktop, argc, argv);

    recorder::Studio studio(recorder::kPluginDataFolder);
    for (const auto& failure : studio.LoadPlugins(recorder::kPluginFolder))
        std::fprintf(stderr, "KestroSr: %s\n", failure.c_str());
    const char* display = std::getenv("DISPLAY");
    platform_linux::PollLoop loop;
    std::function<void()> pressed;
    recorder::HotkeyWatch hotkey(display ? display : "", [&] { pressed(); });
    int watched = -1;
    const auto watch = [&](const recorder::RecorderProfile& profile) {
        const auto problem = hotkey.Watch(profile.startHotkey);
        if (!problem.empty())
            std::fprintf(stderr, "KestroSr: the start hotkey %d (%s) cannot be observed: %s\n", profile.startHotkey,
                         recorder::NameOfVirtualKey(profile.startHotkey).c_str(), problem.c_str());
        if (hotkey.Descriptor() == watched) return;
        if (watched >= 0) loop.Unwatch(watched);
        watched = hotkey.Descriptor();
        if (watched >= 0) loop.Watch(watched, [&] { hotkey.Dispatch(); });
    };
    recorder::Recorder recorder(*desktop, loop, studio, display ? display : "", watch);
    pressed = [&] { recorder.PressHotkey(); };
    if (!recorder.Open()) {
        std::fprintf(stderr, "KestroSr: cannot open the recorder window\n");
        return 1;
    }
    loop.Watch(desktop->WaitDescriptor(), [&] { desktop->DispatchPending(); });
    loop.OnSignals({SIGTERM, SIGINT, SIGHUP}, [&](int) { recorder.Shutdown(); });
    watch(recorder::ReadRecorderProfile());
    std::fprintf(stderr, "KestroSr: ready\n");
    return loop.Run();
}
