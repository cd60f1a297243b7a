#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Reporter.h"

namespace recorder {

// One sound of the sound server (PulseAudio, or PipeWire through its PulseAudio service) fed
// into a pipe as raw PCM, s16le, 48 kHz, stereo, for ffmpeg to read as one of its inputs. The
// pipe is paced by the clock: it always holds as much sound as time has passed since the feed
// began, what the server delivers where it does, silence where it does not (no server, a server
// that went away, a device that delivers nothing, as a monitor does while nothing plays), so
// the sound stays with the picture and never ends before the recording does. A server that
// goes away is looked for again every second.
class PulseFeed {
public:
    // device: a source of the server ("@DEFAULT_MONITOR@", what the player hears;
    // "@DEFAULT_SOURCE@", the microphone). Takes the pipe's writing end. A missing server is
    // reported once.
    PulseFeed(std::string device, int pipe, const Reporter& report);
    ~PulseFeed();
    // Returns once the pipe's reader has gone.
    void WaitUntilUnread();
    PulseFeed(const PulseFeed&) = delete;
    PulseFeed& operator=(const PulseFeed&) = delete;

    static constexpr int kRate = 48000;
    static constexpr int kBytesPerFrame = 4;

private:
    // What the capture shares with the feed; the capture may outlive the feed, in a read that
    // waits for the server, and lets it go when that read ends.
    struct Shared {
        std::mutex lock;
        std::condition_variable wake;
        std::deque<char> captured;
        bool stop = false;
    };
    static void Capture(std::shared_ptr<Shared> shared, std::string device, const Reporter& report);
    void Pace();  // the pipe's side: writes what time asks for

    const int m_pipe;
    std::shared_ptr<Shared> m_shared;
    std::thread m_capture;
    std::thread m_pace;
};

}  // namespace recorder
