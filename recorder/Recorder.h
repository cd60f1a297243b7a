#pragma once
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Reporter.h"
#include "CaptureProcess.h"
#include "EventLoop.h"
#include "OutputHold.h"
#include "RecorderProfile.h"
#include "Studio.h"
#include "platform/ports/Desktop.h"

namespace recorder {

// The recording stamp of a moment: month, day, hour, minute, second as the five fields, so
// the digits fit a signed 32-bit number.
std::int32_t StampDigitsOf(const std::tm& local);
std::string StampTextOf(std::int32_t digits);

// The recorder's window and its one recording at a time. Notices to the main window are sent
// from the loop after the message that caused them has been answered, never from inside a
// handler, so the main window is not re-entered while its own send waits. The file being
// written is held (OutputHold) until ffmpeg has ended, so the main program's clean-up never
// removes it; a recording goes on no longer than 10 s after the last window titled "Vomicam"
// has gone.
class Recorder {
public:
    using SettingsTaker = std::function<void(const RecorderProfile&)>;

    // How a recording is made: the ffmpeg program, the screen it grabs (none: a synthetic
    // picture), how it is started and how its file is held.
    struct Capturing {
        std::string ffmpeg;
        std::optional<Screen> screen;
        Sound sound;
        CaptureStarter start;
        OutputHolder hold;
    };

    // takeSettings receives the profile as read on WM_RECORDER_SETTINGS_CHANGED (the start
    // hotkey lives outside this class).
    Recorder(ports::Desktop& desktop, const ports::SystemInfo& system, EventLoop& loop, Studio& studio,
             const Reporter& report, Capturing capturing, SettingsTaker takeSettings);
    ~Recorder();

    // False when the window cannot be made.
    bool Open();
    // As if the start hotkey had been pressed.
    void PressHotkey();
    // Completes a running recording (its notice still goes out), then ends the loop. Also on
    // the system close of its window.
    void Shutdown();
    // Completes a running recording before returning, within a bound and without a notice.
    void CompleteNow();

private:
    std::int64_t Handle(std::uint32_t message, std::uint64_t wParam, std::uint64_t lParam);
    // Brings the running recording's levels to the studio's.
    void ApplyVolumes();
    void Start();
    void Stop();
    void OnBegun();
    void OnCaptureEnded(int status);
    void StopWatching();
    void ReleaseOutput();
    void WatchMainWindow();
    void Notify(std::uint32_t message, std::uint64_t wParam);

    ports::Desktop& m_desktop;
    const ports::SystemInfo& m_system;
    EventLoop& m_loop;
    Studio& m_studio;
    const Reporter& m_report;
    Studio::Volumes m_recordedVolumes;
    Capturing m_capturing;
    SettingsTaker m_takeSettings;
    ports::WindowId m_window = 0;
    std::unique_ptr<CaptureProcess> m_capture;
    std::int32_t m_stamp = 0;
    bool m_begun = false;
    bool m_stopping = false;
    bool m_quitWhenIdle = false;
    std::uint64_t m_killTimer = 0;
    std::uint64_t m_mainWindowTimer = 0;
    std::chrono::steady_clock::time_point m_mainWindowSeen;
    std::unique_ptr<OutputHold> m_output;
};

}  // namespace recorder
