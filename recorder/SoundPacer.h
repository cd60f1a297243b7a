#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace recorder {

// The sound of one source on its way to ffmpeg as raw PCM, s16le, 48 kHz, stereo, paced by the
// clock: the stream always holds as much sound as time has passed since ffmpeg began to read it,
// what the capture delivered where it did, silence where it did not (no device, a device gone, a
// loopback while nothing plays), so the sound stays with the picture and never ends before the
// recording does. What the capture delivers beyond what time asks for (a device clock a little
// fast, a late burst after a gap) is let go once it has stood for a second, so the sound never
// falls behind the picture. The capture delivers from a thread of its own.
class SoundPacer {
public:
    static constexpr int kRate = 48000;
    static constexpr std::size_t kBytesPerFrame = 4;
    using Writer = std::function<bool(const char* data, std::size_t size)>;

    // Captured sound, whole frames.
    void Deliver(const char* data, std::size_t size);
    void Stop();
    // Waits up to the time given; whether the pacer has been stopped.
    bool WaitForStop(std::chrono::milliseconds time);

    // Writes until stopped or a write fails (ffmpeg has gone). The first write, the priming
    // (silence), is made to wait for ffmpeg to read: the stream's time begins with its end, and
    // what was captured before then belongs to no moment of the recording.
    void Pace(std::size_t primingBytes, const Writer& write);

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<char> m_captured;
    bool m_stopped = false;
};

}  // namespace recorder
