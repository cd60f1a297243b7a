// LoLGame: the game client as this system sees it, one top-level window.
//
//   LoLGame [seconds]   keep the window for that many seconds (none or 0: until told to go)
//
// It goes early on WM_CLOSE (16) sent to its window, or on SIGTERM / SIGINT.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/PollLoop.h"
#include "platform/linux/UserFolders.h"

namespace {

constexpr std::uint32_t WM_CLOSE = 16;

}  // namespace

int main(int argc, char** argv) {
    char* end = nullptr;
    const long seconds = argc > 1 ? std::strtol(argv[1], &end, 10) : 0;
    if (argc > 2 || (argc == 2 && (*end != '\0' || seconds < 0))) {
        std::fprintf(stderr, "usage: LoLGame [seconds]\n");
        return 2;
    }
    ::signal(SIGPIPE, SIG_IGN);
    auto desktop = platform_linux::LinuxDesktop::Open(platform_linux::RuntimeFolder());
    if (!desktop) {
        std::fprintf(stderr, "LoLGame: the runtime folder is not usable\n");
        return 1;
    }
    platform_linux::PollLoop loop;
    const auto window = desktop->RegisterWindow(u"RiotWindowClass", u"League of Legends (TM) Client",
                                                [&](std::uint32_t message, std::uint64_t, std::uint64_t) {
                                                    if (message == WM_CLOSE) loop.Quit(0);
                                                    return std::int64_t{0};
                                                });
    if (!window) {
        std::fprintf(stderr, "LoLGame: cannot open the game window\n");
        return 1;
    }
    loop.Watch(desktop->WaitDescriptor(), [&] { desktop->DispatchPending(); });
    loop.OnSignals({SIGTERM, SIGINT, SIGHUP}, [&](int) { loop.Quit(0); });
    if (seconds > 0) loop.After(std::chrono::seconds(seconds), [&] { loop.Quit(0); });
    std::fprintf(stderr, "LoLGame: ready\n");
    return loop.Run();
}
