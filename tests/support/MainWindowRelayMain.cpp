// main-window-relay: owns the window titled "Vomicam" on behalf of a test (MainWindowRelay.h).
#include <chrono>

#include "MainWindowRelay.h"
#include "RelayDesktop.h"

int main() {
    using namespace std::chrono_literals;
    const auto desktop = OpenRelayDesktop();
    if (!desktop) return 1;
    const auto target = [&] { return desktop->FindWindow(kRelayTargetClass, u""); };
    // The target must exist before the relay starts, since its absence is also what ends the loop
    // below.
    if (!target()) return 1;
    const auto relay = desktop->RegisterWindow(
        kRelayMainWindowClass, u"Vomicam", [&](std::uint32_t message, std::uint64_t wParam, std::uint64_t lParam) {
            // Looked up afresh for each message, so a target that has gone, like a send without an
            // answer, yields 0.
            const auto to = target();
            return to ? desktop->SendMessage(*to, message, wParam, lParam).value_or(0) : std::int64_t{0};
        });
    if (!relay) return 1;
    while (target()) desktop->ServeOwnWindowsUntil([] { return false; }, 200ms);
    return 0;
}
