// KestroSr: the recorder the main program starts. It owns the "OBSWindowClass" window, records
// with ffmpeg on WM_RECORDER_START and completes the file on WM_RECORDER_STOP.
//
//   KestroSr                  run, from the installation folder (as the main program starts it)
//   KestroSr --press-hotkey   ask the running recorder to act as if its start hotkey was pressed
//
// Plug-ins: the recorder will host them through the obsapi library; they hook in beside the
// Recorder below, which is where scene and volume events would be raised.
#include <fcntl.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "HotkeyWatch.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/PollLoop.h"
#include "Recorder.h"
#include "RecorderMessages.h"
#include "RecorderProfile.h"
#include "platform/linux/UserFolders.h"

namespace {

int PressHotkey(ports::Desktop& desktop) {
    const auto window = desktop.FindWindow(recorder::kRecorderClass, u"");
    if (!window || !desktop.SendMessage(*window, recorder::KESTROSR_PRESS_HOTKEY, 0, 0)) {
        std::fprintf(stderr, "KestroSr: no recorder is running\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ::signal(SIGPIPE, SIG_IGN);
    auto desktop = platform_linux::LinuxDesktop::Open(platform_linux::RuntimeFolder());
    if (!desktop) {
        std::fprintf(stderr, "KestroSr: the runtime folder is not usable\n");
        return 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--press-hotkey") == 0) return PressHotkey(*desktop);
    if (argc != 1) {
        std::fprintf(stderr, "usage: KestroSr [--press-hotkey]\n");
        return 2;
    }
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
    recorder::Recorder recorder(*desktop, loop, display ? display : "", watch);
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
