/*
 * Copies the relay program into the installation, starts it and polls until its window shows up; a
 * failed copy, an early exit or 30 seconds without the window leaves Started() false rather than
 * throwing.
 */
#include "MainWindowRelay.h"

#include <thread>

#include "TempInstallation.h"

namespace fs = std::filesystem;

MainWindowRelay::MainWindowRelay(const fs::path& folder, ports::ProcessLauncher& launcher, ports::Desktop& desktop) {
    const fs::path built = BuildDir() / MAIN_WINDOW_RELAY_IN_BUILD;
    const fs::path program = built.filename();
    std::error_code error;
    fs::copy_file(built, folder / program, fs::copy_options::overwrite_existing, error);
    if (error) return;
    m_relay = launcher.StartHidden(fs::path(".") / program);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (m_relay && !m_relay->HasEnded() && std::chrono::steady_clock::now() < end) {
        if (desktop.FindInstallationWindow(u"", u"Vomicam")) {
            m_started = true;
            return;
        }
        // The condition never holds, so the 20 ms timeout bounds each round before the window is
        // looked for again.
        desktop.ServeOwnWindowsUntil([] { return false; }, std::chrono::milliseconds(20));
    }
}

MainWindowRelay::~MainWindowRelay() {
    if (m_relay) m_relay->Terminate();
}
