#include "PulseFeed.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <pulse/error.h>
#include <pulse/pulseaudio.h>
#include <pulse/simple.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <vector>

namespace recorder {
namespace {

// A read of 10 ms: short enough for the pacing, long enough to cost nothing.
constexpr std::size_t kReadBytes = SoundPacer::kRate / 100 * SoundPacer::kBytesPerFrame;
constexpr auto kReadLength = std::chrono::milliseconds(10);
// The pipe holds no more than this (its least), so a write waits for ffmpeg almost at once.
constexpr int kPipeBytes = 4096;

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const auto written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The source a special name stands for now ("@DEFAULT_MONITOR@": the default output's monitor,
// "@DEFAULT_SOURCE@": the default input); the name itself when the server does not say.
std::string SourceNamed(const std::string& device) {
    struct Query {
        const std::string& device;
        std::string source;
        bool done = false;
    } query{device, device};
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Vomicam");
    if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        bool asked = false;
        while (!query.done) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (!PA_CONTEXT_IS_GOOD(state)) break;
            if (state == PA_CONTEXT_READY && !asked) {
                asked = true;
                const auto answer = [](pa_context*, const pa_server_info* info, void* data) {
                    auto& asking = *static_cast<Query*>(data);
                    asking.done = true;
                    if (!info) return;
                    if (asking.device == "@DEFAULT_MONITOR@" && info->default_sink_name)
                        asking.source = std::string(info->default_sink_name) + ".monitor";
                    else if (asking.device == "@DEFAULT_SOURCE@" && info->default_source_name)
                        asking.source = info->default_source_name;
                };
                pa_operation* operation = pa_context_get_server_info(context, answer, &query);
                if (!operation) break;
                pa_operation_unref(operation);
            }
            if (pa_mainloop_iterate(loop, 1, nullptr) < 0) break;
        }
        pa_context_disconnect(context);
    }
    if (context) pa_context_unref(context);
    pa_mainloop_free(loop);
    return query.source;
}

}  // namespace

PulseFeed::PulseFeed(std::string device, int pipe, const Reporter& report)
    : m_pipe(pipe), m_pacer(std::make_shared<SoundPacer>()) {
    m_capture = std::thread(Capture, m_pacer, std::move(device), std::cref(report));
    m_pace = std::thread([this] {
        ::fcntl(m_pipe, F_SETPIPE_SZ, kPipeBytes);
        m_pacer->Pace([this] { return AwaitReader(); },
                      [this](const char* data, std::size_t size) { return WriteAll(m_pipe, data, size); });
    });
}

bool PulseFeed::AwaitReader() {
    // One frame, taken once ffmpeg reads: the pipe says when nothing is left unread.
    const char frame[SoundPacer::kBytesPerFrame] = {};
    if (!WriteAll(m_pipe, frame, sizeof frame)) return false;
    for (;;) {
        int unread = 0;
        if (::ioctl(m_pipe, FIONREAD, &unread) != 0) return false;
        if (unread == 0) return true;
        if (m_pacer->WaitForStop(std::chrono::milliseconds(1))) return false;
    }
}

void PulseFeed::WaitUntilUnread() {
    if (m_pace.joinable()) m_pace.join();
}

PulseFeed::~PulseFeed() {
    m_pacer->Stop();
    if (m_pace.joinable()) m_pace.join();
    // A read that waits for a device delivering nothing ends when the server answers or goes;
    // the feed does not wait for it.
    m_capture.detach();
    ::close(m_pipe);
}

void PulseFeed::Capture(std::shared_ptr<SoundPacer> pacer, std::string device, const Reporter& report) {
    const pa_sample_spec spec{PA_SAMPLE_S16LE, SoundPacer::kRate, 2};
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.fragsize = static_cast<std::uint32_t>(kReadBytes);
    std::vector<char> buffer(kReadBytes);
    bool silenceReported = false;
    while (!pacer->WaitForStop(std::chrono::milliseconds(0))) {
        // Connected to the device the name stands for now, and again once it stands for another
        // (a headset plugged in), which is asked every second.
        const std::string source = SourceNamed(device);
        int error = 0;
        pa_simple* server = pa_simple_new(nullptr, "Vomicam", PA_STREAM_RECORD, source.c_str(), "recording", &spec,
                                          nullptr, &attributes, &error);
        if (!server) {
            if (!silenceReported)
                report("no sound from the sound server for %s (%s): the recording has silence there", device.c_str(),
                       pa_strerror(error));
            silenceReported = true;
            pacer->WaitForStop(std::chrono::seconds(1));
            continue;
        }
        auto asked = SoundPacer::Clock::now();
        while (pa_simple_read(server, buffer.data(), buffer.size(), &error) == 0 &&
               !pacer->WaitForStop(std::chrono::milliseconds(0))) {
            // Taken as captured just now: the server's latency of a monitor counts what it holds
            // before the player hears it, and right after connecting what it held before.
            pacer->Deliver(buffer.data(), buffer.size(), SoundPacer::Clock::now() - kReadLength);
            if (SoundPacer::Clock::now() - asked < std::chrono::seconds(1)) continue;
            asked = SoundPacer::Clock::now();
            if (SourceNamed(device) != source) break;
        }
        pa_simple_free(server);
    }
}

}  // namespace recorder
