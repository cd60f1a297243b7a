#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace recorder {

// The sound of one source on its way to ffmpeg as raw PCM, s16le, 48 kHz, stereo, on the clock:
// the stream's time begins when ffmpeg begins to read it, and each piece the capture delivers
// goes to the moment it was captured, silence wherever nothing was (no device, a device gone, a
// loopback while nothing plays). So the sound stays with the picture, which ffmpeg stamps with
// the moment each frame was grabbed, and never ends before the recording does. Pieces that
// follow one another within a little are kept whole; a device clock that runs off the system's
// shows as a small gap or overlap once it is more than that. The capture delivers from a thread
// of its own.
class SoundPacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kRate = 48000;
    static constexpr std::size_t kBytesPerFrame = 4;
    // What ffmpeg takes of each raw sound while it opens its inputs, given at once so that the
    // opening waits for nobody; the recording's command sets the sound's time back by as much.
    static constexpr std::size_t kOpeningBytes = 4096;
    static constexpr double kOpeningSeconds = static_cast<double>(kOpeningBytes / kBytesPerFrame) / kRate;
    using Writer = std::function<bool(const char* data, std::size_t size)>;

    // Captured sound, whole frames, whose first frame was captured at the moment given.
    void Deliver(const char* data, std::size_t size, Clock::time_point captured);
    void Stop();
    // Waits up to the time given; whether the pacer has been stopped.
    bool WaitForStop(std::chrono::milliseconds time);

    // Writes until stopped or a write fails (ffmpeg has gone), once begin has returned true:
    // that ffmpeg has begun to read the stream, whose time begins then; what was captured
    // before belongs to no moment of the recording.
    void Pace(const std::function<bool()>& begin, const Writer& write);

private:
    std::int64_t FrameAt(Clock::time_point moment) const;
    // Takes what is due up to the frame given into chunk: the queue where it has sound for a
    // frame, silence where it has none.
    void Take(std::int64_t due, std::vector<char>& chunk);

    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stopped = false;
    bool m_begun = false;
    Clock::time_point m_origin;
    // Captured sound waiting for its moment: frames from m_queuedFrom on.
    std::deque<char> m_queued;
    std::int64_t m_queuedFrom = 0;
    std::int64_t m_written = 0;  // frames of the stream's time written so far
};

}  // namespace recorder
