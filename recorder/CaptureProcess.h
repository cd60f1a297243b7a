#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace recorder {

// One ffmpeg that records, bound to this recorder's life (it does not outlive the recorder),
// with a pipe of ours as its stdin, which only ever carries ffmpeg's own commands, and its
// progress reports on its stdout read by us. Its stderr is the recorder's. What happens to it
// arrives as events on the recorder's loop, never after the object is gone.
class CaptureProcess {
public:
    struct Events {
        std::function<void()> begun;           // once: media time has reached the file
        std::function<void(int status)> ended;  // once: its exit status, or minus a killing signal
    };
    virtual ~CaptureProcess() = default;

    // Asks ffmpeg to finish its file and end. Only once it has begun: ffmpeg reads its "q"
    // before it writes anything and then leaves an empty file.
    virtual void Finish() = 0;
    virtual void Kill() = 0;
    // Sets the level of a named volume filter (CaptureCommand's "desktop" and "mic") while
    // recording; false once the file is being finished.
    virtual bool SetVolume(const std::string& filter, double level) = 0;
    // Finishes the file and waits for the end, within the bound (killed past it): first for
    // the frames to begin unless they have, then for ffmpeg to complete its file. Its status,
    // as the ended event would give it; no event follows.
    virtual int FinishWithin(std::chrono::milliseconds bound, bool begun) = 0;
};

// Starts argv (argv[0] a path or a program name) as a capture; nothing when it cannot start.
using CaptureStarter =
    std::function<std::unique_ptr<CaptureProcess>(const std::vector<std::string>& argv, CaptureProcess::Events)>;

// Whether a progress report line of ffmpeg's says media time has been written.
bool ReportsMediaTime(const std::string& line);
// The line ffmpeg's "c" command takes to set a volume filter's level now.
std::string VolumeCommand(const std::string& filter, double level);

// A screen ffmpeg can grab: its input format and input ("x11grab" and a display, "gdigrab" and
// "desktop").
struct Screen {
    std::string format;
    std::string input;
};

// Where a recording's two sounds come from: streams of raw PCM (s16le, 48 kHz, stereo) that
// the platform's capture feeds and ffmpeg opens by the names given (the desktop's sound, what
// the player hears; the microphone), or, only when a test or the demo asks for them, two tones
// (the desktop 440 Hz, the microphone 660 Hz).
struct Sound {
    std::string desktop;
    std::string microphone;
    bool testTones = false;
};

// The ffmpeg command of one recording: the screen when there is one, otherwise a synthetic
// moving picture whose frame band numbers each frame; the desktop's sound and the microphone,
// each through a volume filter at its level, mixed; H.264 and AAC in MP4; progress to stdout.
std::vector<std::string> CaptureCommand(const std::string& ffmpeg, const std::optional<Screen>& screen,
                                        const Sound& sound, int width, int height, int framesPerSecond,
                                        double desktopVolume, double micVolume, const std::string& output);

}  // namespace recorder
