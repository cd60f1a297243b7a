// LoLGame.exe: the game client as Vomicam for Windows sees it, one top-level window of the
// game's class and title (hidden: under wine the tests need no display).
//
//   LoLGame.exe [seconds]
//       keeps the game window for that many seconds (none or 0: until told to go)
//
// It goes early on WM_CLOSE (16) sent to its window.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win32/Win32Desktop.h"

namespace {

constexpr std::uint32_t WM_CLOSE = 16;

int Usage() {
    std::fprintf(stderr, "usage: LoLGame [seconds]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long seconds = 0;
    if (argc > 2) return Usage();
    if (argc == 2) {
        char* end = nullptr;
        seconds = std::strtol(argv[1], &end, 10);
        if (*end != '\0' || end == argv[1] || seconds < 0) return Usage();
    }
    platform_win32::Win32Desktop desktop;
    bool closed = false;
    const auto window = desktop.RegisterWindow(u"RiotWindowClass", u"League of Legends (TM) Client",
                                               [&](std::uint32_t message, std::uint64_t, std::uint64_t) {
                                                   if (message == WM_CLOSE) closed = true;
                                                   return std::int64_t{0};
                                               });
    if (!window) {
        std::fprintf(stderr, "LoLGame: cannot open the game window\n");
        return 1;
    }
    const auto limit = seconds > 0 ? std::chrono::milliseconds(std::chrono::seconds(seconds))
                                   : std::chrono::milliseconds(std::chrono::hours(24 * 365));
    desktop.ServeOwnWindowsUntil([&] { return closed; }, limit);
    desktop.UnregisterWindow(*window);
    return 0;
}
