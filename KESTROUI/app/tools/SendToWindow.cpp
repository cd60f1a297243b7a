// vomicam-send: sends one desktop message to a window, as any peer of the same user may, for
// scripts and demos: "vomicam-send --title Vomicam --wait 20 16" closes the main window.
//   vomicam-send [--class C] [--title T] [--wait SECONDS] MESSAGE [WPARAM [LPARAM]]
// Waits up to the given time for the window to appear (default 0), prints the answer and exits
// 0; exits 1 when no such window appeared or it answered nothing, 2 on a usage error.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/UserFolders.h"
#include "platform/profile/Utf16.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: vomicam-send [--class C] [--title T] [--wait SECONDS] MESSAGE [WPARAM [LPARAM]]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::u16string className, title;
    double waitSeconds = 0;
    std::vector<std::uint64_t> numbers;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--class" || arg == "--title" || arg == "--wait") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--class") className = text::FromUtf8(value);
            else if (arg == "--title") title = text::FromUtf8(value);
            else waitSeconds = std::strtod(value.c_str(), nullptr);
        } else if (!arg.empty() && arg[0] != '-') {
            numbers.push_back(std::strtoull(arg.c_str(), nullptr, 0));
        } else {
            return Usage();
        }
    }
    if (numbers.empty() || numbers.size() > 3 || (className.empty() && title.empty())) return Usage();
    numbers.resize(3, 0);

    auto desktop = platform_linux::LinuxDesktop::Open(platform_linux::RuntimeFolder());
    if (!desktop) {
        std::fprintf(stderr, "vomicam-send: the desktop's runtime folder is unusable\n");
        return 1;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    auto window = desktop->FindWindow(className, title);
    while (!window && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        window = desktop->FindWindow(className, title);
    }
    if (!window) {
        std::fprintf(stderr, "vomicam-send: no such window\n");
        return 1;
    }
    const auto answer = desktop->SendMessage(*window, static_cast<std::uint32_t>(numbers[0]), numbers[1], numbers[2]);
    if (!answer) {
        std::fprintf(stderr, "vomicam-send: the window answered nothing\n");
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(*answer));
    return 0;
}
