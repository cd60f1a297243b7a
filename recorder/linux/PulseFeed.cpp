#include "PulseFeed.h"

#include <fcntl.h>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace recorder {
namespace {

using Clock = std::chrono::steady_clock;

// A read of 20 ms: short enough for the pacing, long enough to cost nothing.
constexpr std::size_t kReadBytes = PulseFeed::kRate / 50 * PulseFeed::kBytesPerFrame;
// More than this much waiting in the queue means the server runs ahead of the clock, or ffmpeg
// has not read for a while: the oldest goes, so the sound never drifts behind the picture.
constexpr std::size_t kMostQueued = PulseFeed::kRate * 2 * PulseFeed::kBytesPerFrame;
// The pipe holds no more than this, so a write waits for ffmpeg almost at once.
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

}  // namespace

PulseFeed::PulseFeed(std::string device, int pipe, const Reporter& report)
    : m_pipe(pipe), m_shared(std::make_shared<Shared>()) {
    m_capture = std::thread(Capture, m_shared, std::move(device), std::cref(report));
    m_pace = std::thread([this] { Pace(); });
}

void PulseFeed::WaitUntilUnread() {
    if (m_pace.joinable()) m_pace.join();
}

PulseFeed::~PulseFeed() {
    {
        std::lock_guard<std::mutex> hold(m_shared->lock);
        m_shared->stop = true;
    }
    m_shared->wake.notify_all();
    if (m_pace.joinable()) m_pace.join();
    // A read that waits for a device delivering nothing ends when the server answers or goes;
    // the feed does not wait for it.
    m_capture.detach();
    ::close(m_pipe);
}

void PulseFeed::Capture(std::shared_ptr<Shared> shared, std::string device, const Reporter& report) {
    const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 2};
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.fragsize = static_cast<std::uint32_t>(kReadBytes);
    std::vector<char> buffer(kReadBytes);
    bool silenceReported = false;
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(shared->lock);
            if (shared->stop) return;
        }
        int error = 0;
        pa_simple* server = pa_simple_new(nullptr, "Vomicam", PA_STREAM_RECORD, device.c_str(), "recording", &spec,
                                          nullptr, &attributes, &error);
        if (!server) {
            if (!silenceReported)
                report("no sound from the sound server for %s (%s): the recording has silence there", device.c_str(),
                       pa_strerror(error));
            silenceReported = true;
            std::unique_lock<std::mutex> hold(shared->lock);
            shared->wake.wait_for(hold, std::chrono::seconds(1), [&] { return shared->stop; });
            continue;
        }
        bool stopped = false;
        while (!stopped && pa_simple_read(server, buffer.data(), buffer.size(), &error) == 0) {
            std::lock_guard<std::mutex> hold(shared->lock);
            stopped = shared->stop;
            auto& captured = shared->captured;
            captured.insert(captured.end(), buffer.begin(), buffer.end());
            if (captured.size() > kMostQueued)
                captured.erase(captured.begin(), captured.begin() + static_cast<long>(captured.size() - kMostQueued));
        }
        pa_simple_free(server);
        if (stopped) return;
    }
}

void PulseFeed::Pace() {
    // The stream begins when ffmpeg begins to read it, which its start-up may hold back for a
    // while: a full pipe, then one more write, which waits for that.
    ::fcntl(m_pipe, F_SETPIPE_SZ, kPipeBytes);
    std::vector<char> chunk(static_cast<std::size_t>(std::max(::fcntl(m_pipe, F_GETPIPE_SZ), kPipeBytes)) +
                                kBytesPerFrame,
                            0);
    if (!WriteAll(m_pipe, chunk.data(), chunk.size())) return;
    const auto began = Clock::now();
    std::uint64_t writtenFrames = chunk.size() / kBytesPerFrame;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(m_shared->lock);
            if (m_shared->wake.wait_for(hold, std::chrono::milliseconds(10), [this] { return m_shared->stop; })) return;
            const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - began).count();
            const std::uint64_t due = static_cast<std::uint64_t>(elapsed) * kRate / 1'000'000;
            if (due <= writtenFrames) continue;
            const std::size_t bytes = static_cast<std::size_t>(due - writtenFrames) * kBytesPerFrame;
            auto& captured = m_shared->captured;
            const std::size_t taken = std::min(bytes, captured.size() / kBytesPerFrame * kBytesPerFrame);
            chunk.assign(captured.begin(), captured.begin() + static_cast<long>(taken));
            captured.erase(captured.begin(), captured.begin() + static_cast<long>(taken));
            chunk.resize(bytes, 0);  // silence where the server gave nothing in time
            writtenFrames = due;
        }
        if (!WriteAll(m_pipe, chunk.data(), chunk.size())) return;  // ffmpeg has gone
    }
}

}  // namespace recorder
