#include "SoundFeed.h"

#include <optional>

namespace recorder {
namespace {

// The pipe's buffer: a write waits for ffmpeg once this much is unread.
constexpr std::size_t kPipeBytes = 4096;

const char* NameOf(SoundFeed::Source source) {
    return source == SoundFeed::Source::WhatIsHeard ? "the default output" : "the default input";
}

std::optional<SoundFormat> RecordableFormat(const platform_win32::SoundCapture::Format& device) {
    SoundFormat format;
    format.rate = device.rate;
    format.channels = device.channels;
    format.channelMask = device.channelMask;
    if (device.isFloat && device.bitsPerSample == 32) format.samples = SoundFormat::Samples::Float32;
    else if (!device.isFloat && device.bitsPerSample == 16) format.samples = SoundFormat::Samples::Int16;
    else if (!device.isFloat && device.bitsPerSample == 24) format.samples = SoundFormat::Samples::Int24;
    else if (!device.isFloat && device.bitsPerSample == 32) format.samples = SoundFormat::Samples::Int32;
    else return std::nullopt;
    return format;
}

}  // namespace

std::unique_ptr<SoundFeed> SoundFeed::Start(Source source, const std::string& pipeName, const Reporter& report) {
    auto pipe = platform_win32::OutboundPipe::Create(pipeName, kPipeBytes);
    if (!pipe) return nullptr;
    return std::unique_ptr<SoundFeed>(new SoundFeed(source, std::move(pipe), report));
}

SoundFeed::SoundFeed(Source source, std::unique_ptr<platform_win32::OutboundPipe> pipe, const Reporter& report)
    : m_source(source), m_report(report), m_pipe(std::move(pipe)) {
    m_pace = std::thread([this] {
        // ffmpeg reads the stream as soon as it has opened it.
        m_pacer.Pace([this] { return m_pipe->WaitForReader(); },
                     [this](const char* data, std::size_t size) { return m_pipe->Write(data, size); });
    });
    platform_win32::SoundCapture::Handlers handlers;
    handlers.opened = [this](const platform_win32::SoundCapture::Format& device) {
        const auto format = RecordableFormat(device);
        m_converter = format ? std::make_unique<StereoConverter>(*format) : nullptr;
        if (!format)
            m_report("no sound from %s (it delivers %d-bit samples): the recording has silence there",
                     NameOf(m_source), device.bitsPerSample);
    };
    handlers.delivered = [this](const void* frames, std::size_t count, std::chrono::microseconds age) {
        if (!m_converter) return;
        m_converted.clear();
        m_converter->Convert(frames, count, m_converted);
        m_pacer.Deliver(m_converted.data(), m_converted.size(), SoundPacer::Clock::now() - age);
    };
    handlers.missing = [this](const std::string& problem) {
        m_report("no sound from %s (%s): the recording has silence there", NameOf(m_source), problem.c_str());
    };
    m_capture = std::make_unique<platform_win32::SoundCapture>(source, std::move(handlers));
}

SoundFeed::~SoundFeed() {
    m_capture.reset();
    m_pacer.Stop();
    m_pipe->Stop();
    if (m_pace.joinable()) m_pace.join();
}

}  // namespace recorder
