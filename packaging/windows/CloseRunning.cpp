// vomicam-close <installation folder>
// Run by the installer and the uninstaller before they replace or remove what ships: asks a
// running Vomicam of that folder to close through its window, as the player's own close does,
// then waits until nothing of the installation runs any more (its recorder, and the job runner
// with the cuts it finishes after the program has gone). Exit 0 then; 1 when something still
// runs after the wait. Never shipped in the installation itself.
#include <chrono>
#include <thread>

#include "platform/win32/RunningInstallation.h"

namespace {

using namespace std::chrono_literals;

// The close waits at most 10 s for the recorder's stop and 10 s for its shutdown.
constexpr auto kCloseAnswer = 30s;
// A game's cuts go on after the program has closed; ten of them take about a minute.
constexpr auto kEverythingEnds = 120s;

// What runs from the folder, but the installer or uninstaller that asks: an uninstaller run in
// place lies there itself.
bool AnythingRunsFrom(const std::filesystem::path& folder, std::uint32_t asking) {
    for (const auto& program : platform_win32::ProgramsRunningFrom(folder))
        if (program.id != asking) return true;
    return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path folder = argv[1];
    const std::uint32_t asking = platform_win32::OwnParent();
    if (!AnythingRunsFrom(folder, asking)) return 0;
    platform_win32::CloseWindowsOf(folder, u"Vomicam", kCloseAnswer);
    const auto end = std::chrono::steady_clock::now() + kEverythingEnds;
    while (AnythingRunsFrom(folder, asking)) {
        if (std::chrono::steady_clock::now() >= end) return 1;
        std::this_thread::sleep_for(250ms);
    }
    return 0;
}
