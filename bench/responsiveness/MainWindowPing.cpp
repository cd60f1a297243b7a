// main-window-ping PHASE-FILE: a client of the desktop layer that sends the window titled
// "Vomicam" a message it does not use every 10 ms and times each round trip (answered on the
// window's own thread, so a round trip is how long the window could not react). Each round trip
// counts for the phase named in PHASE-FILE when it was sent; a script rewrites that file as the
// cycle moves on. On SIGTERM or SIGINT it prints, per phase in the order they came: round
// trips, median, 99th percentile, worst, and how many took over 16 ms (one frame at 60 Hz).
// A window that does not exist yet is looked for again at the next tick.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/UserFolders.h"

namespace {

volatile sig_atomic_t g_stop = 0;

void Stop(int) { g_stop = 1; }

std::string PhaseIn(const char* file) {
    std::ifstream in(file);
    std::string phase;
    std::getline(in, phase);
    return phase.empty() ? "unnamed" : phase;
}

double Percentile(const std::vector<double>& sorted, double share) {
    const auto at = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: main-window-ping PHASE-FILE\n");
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = Stop;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    auto desktop = platform_linux::LinuxDesktop::Open(platform_linux::RuntimeFolder());
    if (!desktop) {
        std::fprintf(stderr, "main-window-ping: the runtime folder is not usable\n");
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    constexpr auto kPeriod = std::chrono::milliseconds(10);
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> trips;  // milliseconds
    for (auto next = Clock::now(); !g_stop; next += kPeriod) {
        std::this_thread::sleep_until(next);
        const auto window = desktop->FindWindow(u"", u"Vomicam");
        if (!window) continue;
        const std::string phase = PhaseIn(argv[1]);
        const auto sent = Clock::now();
        if (!desktop->SendMessageTimeout(*window, 0, 0, 0, std::chrono::seconds(30))) continue;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        if (!trips.count(phase)) order.push_back(phase);
        trips[phase].push_back(ms);
        if (Clock::now() > next + kPeriod) next = Clock::now();  // a long trip does not cause a burst
    }
    std::printf("%-24s %8s %10s %10s %10s %8s\n", "phase", "trips", "median ms", "p99 ms", "worst ms", ">16 ms");
    for (const auto& phase : order) {
        auto sorted = trips[phase];
        std::sort(sorted.begin(), sorted.end());
        const auto over = std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > 16.0; });
        std::printf("%-24s %8zu %10.2f %10.2f %10.2f %8ld\n", phase.c_str(), sorted.size(), Percentile(sorted, 0.5),
                    Percentile(sorted, 0.99), sorted.back(), static_cast<long>(over));
    }
    return 0;
}
