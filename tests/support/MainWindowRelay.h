#pragma once
#include <filesystem>
#include <memory>

#include "platform/ports/Desktop.h"
#include "platform/ports/ProcessLauncher.h"

// The programs of an installation count only windows whose process runs from that installation,
// so a test that plays the main window puts a relay there: `main-window-relay`, copied into the
// installation and started in it, owns the window titled "Vomicam" and hands every message it
// receives to the test's window of class kRelayTargetClass, answering with the test's answer. It
// ends once that window has gone.
inline constexpr char16_t kRelayTargetClass[] = u"VomicamTestMainWindow";

class MainWindowRelay {
public:
    // Copies the relay into the folder (the current folder, the installation's), starts it there
    // and waits until its window is on the desktop. The test's window must be registered first.
    MainWindowRelay(const std::filesystem::path& folder, ports::ProcessLauncher& launcher, ports::Desktop& desktop);
    ~MainWindowRelay();
    MainWindowRelay(const MainWindowRelay&) = delete;
    MainWindowRelay& operator=(const MainWindowRelay&) = delete;

    bool Started() const { return m_started; }

private:
    std::unique_ptr<ports::ChildProcess> m_relay;
    bool m_started = false;
};
