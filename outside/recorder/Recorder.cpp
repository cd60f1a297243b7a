/*
 * Turns the main program's window messages into the life of one ffmpeg process at a time. Start
 * launches it, OnProgress announces the recording once there is content, Stop asks for the file to
 * be completed, and OnCaptureEnded cleans up and reports the result. The poll loop calls the
 * progress and end handlers, so m_capture, m_begun and m_stopping carry the state between them. A
 * shutdown during a recording waits for that last handler to quit the loop.
 */
#include "Recorder.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "RecorderMessages.h"

namespace recorder {
namespace {

// How long ffmpeg may take to complete its file before it is killed.
constexpr std::chrono::milliseconds kFinishGrace{15000};

std::string FfmpegProgram() {
    // With the error code a failed lookup does not throw; it counts as no local ffmpeg.
    std::error_code error;
    return std::filesystem::exists("./ffmpeg", error) ? "./ffmpeg" : "ffmpeg";
}

}  // namespace

// Packs month, day, hour, minute and second into decimal pairs: 7 March, 14:05:09 becomes
// 307140509. The largest stamp, about 1231235960, still fits 32 signed bits.
std::int32_t StampDigitsOf(const std::tm& local) {
    return (local.tm_mon + 1) * 100000000 + local.tm_mday * 1000000 + local.tm_hour * 10000 + local.tm_min * 100 +
           local.tm_sec;
}

// Undoes the packing, with leading zeros: 307140509 becomes "03-07-14-05-09".
std::string StampTextOf(std::int32_t digits) {
    const auto w = static_cast<unsigned>(digits);
    char text[32];
    std::snprintf(text, sizeof text, "%02u-%02u-%02u-%02u-%02u", w / 100000000, (w / 1000000) % 100,
                  (w / 10000) % 100, (w / 100) % 100, w % 100);
    return text;
}

Recorder::Recorder(ports::Desktop& desktop, platform_linux::PollLoop& loop, std::string display,
                   SettingsTaker takeSettings)
    : m_desktop(desktop), m_loop(loop), m_display(std::move(display)), m_takeSettings(std::move(takeSettings)) {}

Recorder::~Recorder() {
    // The window's handler holds this, so the registration must end with the object.
    if (m_window) m_desktop.UnregisterWindow(m_window);
}

bool Recorder::Open() {
    const auto window = m_desktop.RegisterWindow(
        kRecorderClass, kRecorderTitle, [this](std::uint32_t message, std::uint64_t, std::uint64_t) {
            return Handle(message);
        });
    if (!window) return false;
    m_window = *window;
    return true;
}

std::int64_t Recorder::Handle(std::uint32_t message) {
    switch (message) {
    case WM_RECORDER_START:
        Start();
        break;
    case WM_RECORDER_STOP:
        Stop();
        break;
    case WM_RECORDER_SETTINGS_CHANGED:
        m_takeSettings(ReadRecorderProfile());
        break;
    case WM_RECORDER_SHUTDOWN:
        // Handed to the loop, so the sender gets its answer without waiting for the shutdown.
        m_loop.Post([this] { Shutdown(); });
        break;
    case KESTROSR_PRESS_HOTKEY:
        PressHotkey();
        break;
    default:
        break;
    }
    return 0;
}

void Recorder::PressHotkey() {
    m_loop.Post([this] { Notify(WM_RECORDER_MARK, 0); });
}

void Recorder::Start() {
    if (m_capture || m_quitWhenIdle) return;
    // Afresh: the main program rewrites SavePath after it has started us.
    const auto profile = ReadRecorderProfile();
    ::mkdir(profile.saveFolder.c_str(), 0777);
    const auto now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // Kept until the end: the finished message carries this same number, from which the file's
    // name can be rebuilt.
    m_stamp = StampDigitsOf(local);
    const auto output = profile.saveFolder / (StampTextOf(m_stamp) + "-tmp.mp4");
    auto capture = std::make_unique<CaptureProcess>(CaptureCommand(FfmpegProgram(), m_display, profile.width,
                                                                   profile.height, profile.framesPerSecond,
                                                                   output.string()));
    if (!capture->Running()) {
        std::fprintf(stderr, "KestroSr: cannot start ffmpeg\n");
        return;
    }
    m_capture = std::move(capture);
    m_stopping = false;
    m_begun = false;
    m_loop.Watch(m_capture->EndedDescriptor(), [this] { OnCaptureEnded(); });
    m_loop.Watch(m_capture->ProgressDescriptor(), [this] { OnProgress(); });
}

// STARTED goes out once frames reach the file, so a recording that has "begun" has content.
void Recorder::OnProgress() {
    const auto begun = m_capture->ReadProgress();
    if (!begun) {
        // An ended pipe stays readable and would wake the loop again and again.
        m_loop.Unwatch(m_capture->ProgressDescriptor());
        return;
    }
    if (!*begun || m_begun) return;
    m_begun = true;
    // A stop that came before the first frames was only noted; it is carried out now.
    if (m_stopping) m_capture->Finish();
    Notify(WM_RECORDER_STARTED, 0);
}

void Recorder::Stop() {
    if (!m_capture || m_stopping) return;
    m_stopping = true;
    if (m_begun) m_capture->Finish();
    // The time also covers waiting for the first frames if the stop came early. A killed ffmpeg
    // gives a negative status, so no finished message follows.
    m_killTimer = m_loop.After(kFinishGrace, [this] {
        if (m_capture) m_capture->Kill();
    });
}

void Recorder::OnCaptureEnded() {
    // The descriptors belong to m_capture, so they leave the loop before it is reset.
    m_loop.Unwatch(m_capture->EndedDescriptor());
    m_loop.Unwatch(m_capture->ProgressDescriptor());
    m_loop.Cancel(m_killTimer);
    const int status = m_capture->Reap();
    const bool asked = m_stopping;
    m_capture.reset();
    m_stopping = false;
    if (asked && status == 0)
        Notify(WM_RECORDER_FINISHED, static_cast<std::uint32_t>(m_stamp));
    else
        std::fprintf(stderr, "KestroSr: ffmpeg ended %s (status %d)\n", asked ? "badly" : "by itself", status);
    if (m_quitWhenIdle) m_loop.Quit(0);
}

void Recorder::Shutdown() {
    m_quitWhenIdle = true;
    if (m_capture)
        Stop();
    else
        m_loop.Quit(0);
}

void Recorder::Notify(std::uint32_t message, std::uint64_t wParam) {
    if (const auto main = m_desktop.FindWindow(u"", kMainWindowTitle)) m_desktop.SendMessage(*main, message, wParam, 0);
}

}  // namespace recorder
