#pragma once
#include <memory>
#include <string>
#include <thread>

#include "Reporter.h"
#include "SoundPacer.h"

namespace recorder {

// One sound of the sound server (PulseAudio, or PipeWire through its PulseAudio service) fed
// into a pipe for ffmpeg to read as one of its inputs, paced by the clock (SoundPacer). A server
// that goes away is looked for again every second.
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

private:
    // The capture may outlive the feed, in a read that waits for the server, and lets the pacer
    // go when that read ends.
    static void Capture(std::shared_ptr<SoundPacer> pacer, std::string device, const Reporter& report);
    // Waits until ffmpeg begins to read the pipe; false when stopped or it is gone first.
    bool AwaitReader();

    const int m_pipe;
    std::shared_ptr<SoundPacer> m_pacer;
    std::thread m_capture;
    std::thread m_pace;
};

}  // namespace recorder
