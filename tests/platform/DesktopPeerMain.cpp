// desktop-peer <peer title> <tester title>
// Another process of ours on the Windows desktop, for the desktop's tests: a window of class
// "PeerClass" with the title given, answering the messages of Win32DesktopPeer.h.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "Win32DesktopPeer.h"
#include "platform/profile/Utf16.h"
#include "platform/win32/Win32Desktop.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::u16string testerTitle = text::FromUtf8(argv[2]);
    platform_win32::Win32Desktop desktop;
    bool quit = false;
    const auto window = desktop.RegisterWindow(
        kPeerClass, text::FromUtf8(argv[1]),
        [&](std::uint32_t message, std::uint64_t w, std::uint64_t l) -> std::int64_t {
            switch (message) {
            case kAdd: return static_cast<std::int64_t>(w + l);
            case kDie: std::_Exit(3);
            case kHang: std::this_thread::sleep_for(std::chrono::seconds(5)); return 0;
            case kCallTester: {
                const auto tester = desktop.FindWindow(u"", testerTitle);
                const auto answer = tester ? desktop.SendMessage(*tester, kFromPeer, 0, 0) : std::nullopt;
                return answer ? *answer + 1 : -1;
            }
            case kQuit: quit = true; return 1;
            default: return 0;
            }
        });
    if (!window) return 1;
    // No test lasts this long: a peer left behind ends by itself.
    return desktop.ServeOwnWindowsUntil([&] { return quit; }, std::chrono::minutes(2)) ? 0 : 4;
}
