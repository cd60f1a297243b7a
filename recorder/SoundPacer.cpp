#include "SoundPacer.h"

#include <algorithm>
#include <vector>

namespace recorder {
namespace {

constexpr std::int64_t FramesOf(std::chrono::microseconds time) {
    return time.count() * SoundPacer::kRate / 1'000'000;
}
// A piece that begins within this of where the one before ended follows it.
constexpr std::int64_t kFollows = FramesOf(std::chrono::milliseconds(20));
// The stream is written this far behind the clock, so a piece the device hands over late, or a
// capture a busy machine kept waiting, still finds its moment unwritten.
constexpr std::int64_t kWriteBehind = FramesOf(std::chrono::milliseconds(150));
// A capture far ahead of the clock (the recorder stalled) keeps no more than this.
constexpr std::int64_t kMostQueued = FramesOf(std::chrono::milliseconds(2000));

}  // namespace

std::int64_t SoundPacer::FrameAt(Clock::time_point moment) const {
    return FramesOf(std::chrono::duration_cast<std::chrono::microseconds>(moment - m_origin));
}

void SoundPacer::Deliver(const char* data, std::size_t size, Clock::time_point captured) {
    std::lock_guard hold(m_lock);
    if (!m_begun) return;
    auto frames = static_cast<std::int64_t>(size / kBytesPerFrame);
    std::int64_t at = FrameAt(captured);
    const std::int64_t next = m_queuedFrom + static_cast<std::int64_t>(m_queued.size() / kBytesPerFrame);
    if (m_queued.empty()) m_queuedFrom = std::max(at, m_written);
    else if (std::abs(at - next) <= kFollows) at = next;
    // Where the queue ends: silence up to a piece that begins later, the overlap of one that
    // begins earlier let go.
    const std::int64_t from = m_queued.empty() ? m_queuedFrom : next;
    if (at > from) m_queued.insert(m_queued.end(), static_cast<std::size_t>(at - from) * kBytesPerFrame, 0);
    const std::int64_t overlap = std::clamp<std::int64_t>(std::max(from, m_written) - at, 0, frames);
    data += overlap * static_cast<std::int64_t>(kBytesPerFrame);
    frames -= overlap;
    m_queued.insert(m_queued.end(), data, data + frames * static_cast<std::int64_t>(kBytesPerFrame));
    const auto most = static_cast<std::size_t>(kMostQueued) * kBytesPerFrame;
    if (m_queued.size() > most) {
        const std::size_t dropped = m_queued.size() - most;
        m_queued.erase(m_queued.begin(), m_queued.begin() + static_cast<long>(dropped));
        m_queuedFrom += static_cast<std::int64_t>(dropped / kBytesPerFrame);
    }
}

void SoundPacer::Stop() {
    {
        std::lock_guard hold(m_lock);
        m_stopped = true;
    }
    m_wake.notify_all();
}

bool SoundPacer::WaitForStop(std::chrono::milliseconds time) {
    std::unique_lock hold(m_lock);
    return m_wake.wait_for(hold, time, [this] { return m_stopped; });
}

void SoundPacer::Take(std::int64_t due, std::vector<char>& chunk) {
    chunk.clear();
    while (m_written < due) {
        const std::int64_t queuedTo = m_queuedFrom + static_cast<std::int64_t>(m_queued.size() / kBytesPerFrame);
        if (m_queuedFrom < m_written) {  // its moment has been written: too late
            const std::int64_t late = std::min(m_written, queuedTo) - m_queuedFrom;
            m_queued.erase(m_queued.begin(), m_queued.begin() + static_cast<long>(late * kBytesPerFrame));
            m_queuedFrom += late;
            if (m_queued.empty()) m_queuedFrom = m_written;
            continue;
        }
        if (m_queued.empty() || m_queuedFrom > m_written) {
            const std::int64_t to = m_queued.empty() ? due : std::min(due, m_queuedFrom);
            chunk.insert(chunk.end(), static_cast<std::size_t>(to - m_written) * kBytesPerFrame, 0);
            m_written = to;
            continue;
        }
        const std::int64_t taken = std::min(due, queuedTo) - m_written;
        const auto bytes = static_cast<long>(taken * static_cast<std::int64_t>(kBytesPerFrame));
        chunk.insert(chunk.end(), m_queued.begin(), m_queued.begin() + bytes);
        m_queued.erase(m_queued.begin(), m_queued.begin() + bytes);
        m_queuedFrom += taken;
        m_written += taken;
    }
}

void SoundPacer::Pace(const std::function<bool()>& begin, const Writer& write) {
    if (!begin()) return;
    {
        std::lock_guard hold(m_lock);
        m_origin = Clock::now();
        m_begun = true;
    }
    // The opening's share, set before the stream's time by the recording's command.
    std::vector<char> chunk(kOpeningBytes, 0);
    if (!write(chunk.data(), chunk.size())) return;
    for (;;) {
        {
            std::unique_lock hold(m_lock);
            if (m_wake.wait_for(hold, std::chrono::milliseconds(10), [this] { return m_stopped; })) return;
            Take(FrameAt(Clock::now()) - kWriteBehind, chunk);
        }
        if (!chunk.empty() && !write(chunk.data(), chunk.size())) return;
    }
}

}  // namespace recorder
