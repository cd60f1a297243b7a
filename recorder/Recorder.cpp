/*
 * Runs at most one recording at a time, driven by window messages and by the capture's events.
 * Handle takes the messages; Start launches ffmpeg, OnBegun tells the main window that frames are
 * being written, Stop asks for the end and OnCaptureEnded cleans up and reports it. A set
 * m_capture means a recording exists, m_begun and m_stopping say how far it is, and m_quitWhenIdle
 * makes its end the end of the loop. The shutdown message alone bypasses the events and waits in
 * CompleteNow.
 */
#include "Recorder.h"

#include <cmath>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "KestroSrMessages.h"
#include "platform/profile/Utf8Path.h"

namespace recorder {
namespace {

// How long ffmpeg may take to complete its file before it is killed.
constexpr std::chrono::milliseconds kFinishGrace{15000};
// The same while the main program waits for its shutdown message to be answered.
constexpr std::chrono::milliseconds kShutdownGrace{5000};
// A recording whose main program has gone (ended through OK, or killed) stops after this.
constexpr std::chrono::seconds kMainWindowGone{10};
constexpr std::chrono::seconds kMainWindowCheck{1};

std::tm LocalNow() {
    const auto now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    ::localtime_s(&local, &now);
#else
    ::localtime_r(&now, &local);
#endif
    return local;
}

}  // namespace

// Two decimal digits per field and no year: 7 March, 14:05:09 gives 307140509. The largest values,
// in December, still fit 32 signed bits.
std::int32_t StampDigitsOf(const std::tm& local) {
    return (local.tm_mon + 1) * 100000000 + local.tm_mday * 1000000 + local.tm_hour * 10000 + local.tm_min * 100 +
           local.tm_sec;
}

// Undoes StampDigitsOf and puts the leading zero back: 307140509 gives "03-07-14-05-09".
std::string StampTextOf(std::int32_t digits) {
    const auto w = static_cast<unsigned>(digits);
    char text[32];
    std::snprintf(text, sizeof text, "%02u-%02u-%02u-%02u-%02u", w / 100000000, (w / 1000000) % 100,
                  (w / 10000) % 100, (w / 100) % 100, w % 100);
    return text;
}

Recorder::Recorder(ports::Desktop& desktop, const ports::SystemInfo& system, EventLoop& loop, Studio& studio,
                   const Reporter& report, Capturing capturing, SettingsTaker takeSettings)
    : m_desktop(desktop),
      m_system(system),
      m_loop(loop),
      m_studio(studio),
      m_report(report),
      m_capturing(std::move(capturing)),
      m_takeSettings(std::move(takeSettings)) {}

// The window goes first, so that no message reaches a half-destroyed recorder, and the capture
// goes before the hold on its file.
Recorder::~Recorder() {
    if (m_window) m_desktop.UnregisterWindow(m_window);
    m_capture.reset();
    ReleaseOutput();
}

bool Recorder::Open() {
    const auto window =
        m_desktop.RegisterWindow(protocol::kRecorderWindowClass, protocol::kRecorderTitle,
                                 [this](std::uint32_t message, std::uint64_t wParam, std::uint64_t lParam) {
                                     return Handle(message, wParam, lParam);
                                 });
    if (!window) return false;
    m_window = *window;
    return true;
}

std::int64_t Recorder::Handle(std::uint32_t message, std::uint64_t wParam, std::uint64_t lParam) {
    // Parameters travel as 64-bit values; ours are small numbers, larger ones are no such thing.
    const auto small = [](std::uint64_t value) { return value <= 1000000 ? static_cast<int>(value) : -1; };
    switch (message) {
    case KESTROSR_SWITCH_SCENE:
    case KESTROSR_SET_VOLUME:
    case KESTROSR_TOGGLE_MUTE: {
        // A level above the limit leaves small as -1 and is refused here; 726 becomes 0.726.
        const bool done = message == KESTROSR_SWITCH_SCENE ? m_studio.SwitchScene(small(wParam))
                          : message == KESTROSR_SET_VOLUME
                              ? small(lParam) >= 0 && m_studio.SetVolume(small(wParam), small(lParam) / 1000.0)
                              : m_studio.ToggleMute(small(wParam));
        ApplyVolumes();
        return done ? 1 : 0;
    }
    case protocol::WM_RECORDER_START:
        Start();
        break;
    case protocol::WM_RECORDER_STOP:
        Stop();
        break;
    case protocol::WM_RECORDER_SETTINGS_CHANGED:
        m_takeSettings(ReadRecorderProfile(m_system));
        break;
    case protocol::WM_RECORDER_SHUTDOWN:
        // The main program terminates us as soon as this is answered.
        CompleteNow();
        m_loop.Quit(0);
        break;
    case KESTROSR_GET_VOLUME: {
        const auto volumes = m_studio.CurrentVolumes();
        const int source = small(wParam);
        if (source != 0 && source != 1) return -1;
        // Rounded, since a level such as 0.726 times 1000 may fall just below the whole number.
        return std::lround((source == 0 ? volumes.desktop : volumes.mic) * 1000.0);
    }
    case KESTROSR_RELOAD_PLUGINS:
        for (const auto& failure : m_studio.ReloadPlugins(kPluginFolder))
            m_report("%s", failure.c_str());
        ApplyVolumes();
        return 1;
    case KESTROSR_PRESS_HOTKEY:
        PressHotkey();
        break;
    case WM_CLOSE:
        // Answered first: the recording's notice goes out from the loop.
        m_loop.Post([this] { Shutdown(); });
        break;
    default:
        break;
    }
    return 0;
}

// Starts nothing itself, it only sends the main window a mark. Posted, so that Handle has returned
// before that message goes out.
void Recorder::PressHotkey() {
    m_loop.Post([this] { Notify(protocol::WM_RECORDER_MARK, 0); });
}

void Recorder::Start() {
    // A recording that is still finishing counts as running, so a start is ignored until
    // OnCaptureEnded has cleared it, and for good once a shutdown has begun.
    if (m_capture || m_quitWhenIdle) return;
    // Afresh: the main program rewrites SavePath after it has started us.
    const auto profile = ReadRecorderProfile(m_system);
    std::error_code error;
    // Makes only the last folder of the path; one that is already there is no error.
    std::filesystem::create_directory(profile.saveFolder, error);
    if (error)
        m_report("cannot make the save folder %s: %s", text::Utf8Of(profile.saveFolder).c_str(),
                     error.message().c_str());
    // Kept until the end: the file's name and the finished notice must carry the same digits.
    m_stamp = StampDigitsOf(LocalNow());
    const auto output = profile.saveFolder / text::PathOfUtf8(StampTextOf(m_stamp) + "-tmp.mp4");
    // Held before ffmpeg opens it; ffmpeg's truncation keeps the file and so the hold.
    bool created = false;
    m_output = m_capturing.hold(output, created);
    // The levels ffmpeg starts with, against which ApplyVolumes later finds what changed.
    m_recordedVolumes = m_studio.CurrentVolumes();
    auto capture = m_capturing.start(
        CaptureCommand(m_capturing.ffmpeg, m_capturing.screen, m_capturing.sound, profile.width, profile.height,
                       profile.framesPerSecond, m_recordedVolumes.desktop, m_recordedVolumes.mic, text::Utf8Of(output)),
        {[this] { OnBegun(); }, [this](int status) { OnCaptureEnded(status); }});
    if (!capture) {
        m_report("cannot start ffmpeg");
        // The hold goes before the removal, which it would block on Windows. Only a file made by
        // this start is removed; one that was there before stays.
        ReleaseOutput();
        if (created) std::filesystem::remove(output, error);
        return;
    }
    // The capture's events come from the loop, so they find m_capture and the flags below already
    // set.
    m_capture = std::move(capture);
    m_stopping = false;
    m_begun = false;
    m_mainWindowSeen = std::chrono::steady_clock::now();
    WatchMainWindow();
}

// A one-shot timer that arms itself again after each check, until the recording ends or is being
// stopped. With the window last seen at second 5, the first check at second 15 or later stops the
// recording.
void Recorder::WatchMainWindow() {
    m_mainWindowTimer = m_loop.After(kMainWindowCheck, [this] {
        if (!m_capture || m_stopping) return;
        const auto now = std::chrono::steady_clock::now();
        if (m_desktop.FindInstallationWindow(u"", protocol::kMainWindowTitle)) {
            m_mainWindowSeen = now;
        } else if (now - m_mainWindowSeen >= kMainWindowGone) {
            m_report("no window titled \"Vomicam\" for %lld s: the recording is stopped",
                         static_cast<long long>(kMainWindowGone.count()));
            Stop();
            return;
        }
        WatchMainWindow();
    });
}

void Recorder::ApplyVolumes() {
    const auto wanted = m_studio.CurrentVolumes();
    // Without a recording there is nothing to send, as the next Start reads the levels itself.
    if (!m_capture || wanted == m_recordedVolumes) return;
    if (wanted.desktop != m_recordedVolumes.desktop) m_capture->SetVolume("desktop", wanted.desktop);
    if (wanted.mic != m_recordedVolumes.mic) m_capture->SetVolume("mic", wanted.mic);
    m_recordedVolumes = wanted;
}

void Recorder::ReleaseOutput() { m_output.reset(); }

// STARTED goes out once frames reach the file, so a recording that has "begun" has content.
void Recorder::OnBegun() {
    if (m_begun) return;
    m_begun = true;
    // A Stop that came before the first frames left the finishing to this point, because ffmpeg
    // would have left an empty file.
    if (m_stopping) m_capture->Finish();
    Notify(protocol::WM_RECORDER_STARTED, 0);
}

// Only asks for the end; the rest happens in OnCaptureEnded. Before the first frames even the
// asking waits for OnBegun, but the kill timer runs from now, so a capture that never begins is
// ended too.
void Recorder::Stop() {
    if (!m_capture || m_stopping) return;
    m_stopping = true;
    if (m_begun) m_capture->Finish();
    m_killTimer = m_loop.After(kFinishGrace, [this] {
        if (m_capture) m_capture->Kill();
    });
}

// Needed at every end of a recording: a kill timer left from one would kill another started within
// its 15 seconds.
void Recorder::StopWatching() {
    m_loop.Cancel(m_killTimer);
    m_loop.Cancel(m_mainWindowTimer);
}

// The capture and the hold are gone before the notice is sent, so the main window can use the file
// and a new start is accepted. The notice goes out only for an end that was asked for and had
// status 0; a killed or failed ffmpeg is just reported.
void Recorder::OnCaptureEnded(int status) {
    StopWatching();
    const bool asked = m_stopping;
    m_capture.reset();
    ReleaseOutput();
    m_stopping = false;
    if (asked && status == 0)
        Notify(protocol::WM_RECORDER_FINISHED, static_cast<std::uint32_t>(m_stamp));
    else
        m_report("ffmpeg ended %s (status %d)", asked ? "badly" : "by itself", status);
    if (m_quitWhenIdle) m_loop.Quit(0);
}

// With a recording running, the loop ends from OnCaptureEnded, after the finished notice. If a
// stop is already under way, setting the flag is enough.
void Recorder::Shutdown() {
    m_quitWhenIdle = true;
    if (m_capture)
        Stop();
    else
        m_loop.Quit(0);
}

// Blocks for up to kShutdownGrace instead of returning to the loop. No ended event follows
// FinishWithin, so the clean-up of OnCaptureEnded is repeated here, and no finished notice is
// sent.
void Recorder::CompleteNow() {
    m_quitWhenIdle = true;
    if (!m_capture) return;
    StopWatching();
    const int status = m_capture->FinishWithin(kShutdownGrace, m_begun);
    m_capture.reset();
    ReleaseOutput();
    if (status != 0) m_report("ffmpeg ended badly at shutdown (status %d)", status);
}

// Looks the main window up afresh for each notice; without one the notice is dropped.
void Recorder::Notify(std::uint32_t message, std::uint64_t wParam) {
    if (const auto main = m_desktop.FindInstallationWindow(u"", protocol::kMainWindowTitle))
        m_desktop.SendMessage(*main, message, wParam, 0);
}

}  // namespace recorder
