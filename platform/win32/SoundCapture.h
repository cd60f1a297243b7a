#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace platform_win32 {

// The sound of the system's default device of one kind, through WASAPI in shared mode, on a
// thread of its own: what the player hears (the default output, captured in loopback) or the
// microphone (the default input). The device the system names as default is followed: a new one
// (a headset plugged in) or one that went away is opened anew; while none can be opened the
// capture looks again every second.
class SoundCapture {
public:
    enum class Source { WhatIsHeard, Microphone };
    // A device's own format, as it delivers.
    struct Format {
        int rate = 0;
        int channels = 0;
        std::uint32_t channelMask = 0;  // its speakers; 0 when it does not say
        int bitsPerSample = 0;          // each sample's room
        bool isFloat = false;
    };
    struct Handlers {
        // A device was opened: the format of what follows.
        std::function<void(const Format&)> opened;
        // Frames in the last opened format, the first captured the time given ago; silence the
        // device marks as such comes as zeros.
        std::function<void(const void* frames, std::size_t count, std::chrono::microseconds age)> delivered;
        // No device could be opened, why; once each time the sound is lost.
        std::function<void(const std::string& problem)> missing;
    };
    SoundCapture(Source source, Handlers handlers);
    // Stops the capture and waits for its thread.
    ~SoundCapture();
    SoundCapture(const SoundCapture&) = delete;
    SoundCapture& operator=(const SoundCapture&) = delete;

private:
    void Run();

    const Source m_source;
    Handlers m_handlers;
    void* m_stopped = nullptr;
    std::thread m_thread;
};

}  // namespace platform_win32
