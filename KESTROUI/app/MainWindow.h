#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "MainWindowDialogs.h"
#include "MainWindowView.h"
#include "KESTROUI/recording/RecorderControl.h"
#include "KESTROUI/recording/RecordingCycle.h"
#include "KESTROUI/service/LoginState.h"
#include "KESTROUI/service/ServiceClient.h"
#include "platform/ports/Clock.h"
#include "platform/ports/Desktop.h"
#include "platform/ports/FileSystem.h"
#include "platform/ports/LocalTime.h"
#include "platform/ports/MessageBox.h"
#include "platform/ports/ProcessLauncher.h"
#include "platform/ports/Sound.h"
#include "platform/ports/SystemInfo.h"
#include "platform/ports/TimerHost.h"

namespace app {

inline constexpr int TIMER_SHOW_GUIDE = 4;
// The start-up's last step: once the window, and the guide it may open, have appeared, the
// window joins the desktop, so no peer's message waits behind the start-up or a first painting.
inline constexpr int TIMER_JOIN_DESKTOP = 12;
// Looks every second whether the recorder died, to start it again.
inline constexpr int TIMER_RECORDER_WATCH = 11;
// The system close, from the window manager or from a peer on the desktop.
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
// The main window's class on the desktop, the Windows dialog class.
inline constexpr char16_t kMainWindowClass[] = u"#32770";

// The platform objects the main window works with, made once by the composition root.
struct MainWindowParts {
    const settings::SettingsFiles& settings;
    ports::Desktop& desktop;
    ports::MessageBox& messageBox;
    // Starts the recorder and runs the clip cuts, under its bound.
    ports::ProcessLauncher& launcher;
    // The shell's open, for the help file.
    ports::ProcessLauncher& shell;
    ports::FileSystem& files;
    const ports::SystemInfo& system;
    const ports::Clock& clock;
    const ports::LocalTime& localTime;
    ports::Sound& sound;
    ServiceClient& service;
    const LoginState& loginState;
};

// The main window's logic: the start-up sequence in its fixed order, the commands of its
// buttons, the timer ids and the desktop messages it takes. It owns the recorder control and
// the recording cycle for the run. User-interface thread only.
class MainWindow {
public:
    MainWindow(MainWindowView& view, ports::TimerHost& timers, MainWindowParts parts, MainWindowDialogs dialogs);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The start-up, steps 1 to 21; true leaves the focus to the framework.
    bool OnInitDialog();
    void OnTimer(int id);
    // The desktop messages of the window: the recorder's three notices and the system close.
    std::int64_t OnWindowMessage(std::uint32_t message, std::uint64_t wParam, std::uint64_t lParam);

    void OnSettings();
    void OnConnectDevice();
    void OnClipLibrary();
    void OnAbout();
    void OnMinimise();
    void OnHelp();
    void OnLogin();
    void OnStart();
    // The close button, Escape and the system close.
    void OnClose();
    // Enter: the window ends and the recorder is left running.
    void OnOK();

    const recording::RecordingCycle& Cycle() const { return m_cycle; }
    std::uint32_t RecorderPid() const { return m_recorder.RecorderPid(); }
    std::optional<ports::WindowId> DesktopWindow() const { return m_window; }
    int AutoDeleteEnabled() const { return m_autoDeleteEnabled; }
    int AutoDeleteHours() const { return m_autoDeleteHours; }

private:
    void JoinDesktop();
    void ShowHotkeyHint();
    void End(int result);

    MainWindowView& m_view;
    ports::TimerHost& m_timers;
    MainWindowParts m_parts;
    MainWindowDialogs m_dialogs;
    recording::RecorderControl m_recorder;
    recording::RecordingCycle m_cycle;
    std::optional<ports::WindowId> m_window;
    int m_autoDeleteHours = 48;
    int m_autoDeleteEnabled = 0;
    bool m_closing = false;
    bool m_ended = false;
};

}  // namespace app
