#pragma once
#include <memory>
#include <string>
#include <thread>

#include "Reporter.h"
#include "SoundConversion.h"
#include "SoundPacer.h"
#include "platform/win32/OutboundPipe.h"
#include "platform/win32/SoundCapture.h"

namespace recorder {

// One sound of the system fed to ffmpeg through a named pipe it reads as a file: the default
// output's loopback (what the player hears) or the default input (the microphone), turned into
// the recording's format (StereoConverter) and paced by the clock (SoundPacer), so the stream
// has silence wherever the device gives none.
class SoundFeed {
public:
    using Source = platform_win32::SoundCapture::Source;
    // Nothing when the pipe cannot be made. A device that cannot be opened is reported once.
    static std::unique_ptr<SoundFeed> Start(Source source, const std::string& pipeName, const Reporter& report);
    ~SoundFeed();
    SoundFeed(const SoundFeed&) = delete;
    SoundFeed& operator=(const SoundFeed&) = delete;

private:
    SoundFeed(Source source, std::unique_ptr<platform_win32::OutboundPipe> pipe, const Reporter& report);

    const Source m_source;
    const Reporter& m_report;
    SoundPacer m_pacer;
    std::unique_ptr<platform_win32::OutboundPipe> m_pipe;
    std::unique_ptr<StereoConverter> m_converter;  // the capture's thread only
    std::vector<char> m_converted;
    std::thread m_pace;
    std::unique_ptr<platform_win32::SoundCapture> m_capture;
};

}  // namespace recorder
