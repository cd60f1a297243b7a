#include "SoundPacer.h"

#include <algorithm>
#include <vector>

namespace recorder {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kFramesOf(std::chrono::milliseconds time) {
    return static_cast<std::size_t>(time.count()) * SoundPacer::kRate / 1000;
}
// Captures deliver in bursts of up to a few tens of milliseconds; this much left over is jitter.
constexpr std::size_t kJitterBytes = kFramesOf(std::chrono::milliseconds(10)) * SoundPacer::kBytesPerFrame;
// A capture far ahead of the clock (the recorder stalled) keeps no more than this.
constexpr std::size_t kMostQueued = kFramesOf(std::chrono::milliseconds(2000)) * SoundPacer::kBytesPerFrame;
constexpr auto kStanding = std::chrono::seconds(1);

}  // namespace

void SoundPacer::Deliver(const char* data, std::size_t size) {
    std::lock_guard hold(m_lock);
    m_captured.insert(m_captured.end(), data, data + size);
    if (m_captured.size() > kMostQueued)
        m_captured.erase(m_captured.begin(), m_captured.begin() + static_cast<long>(m_captured.size() - kMostQueued));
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

void SoundPacer::Pace(std::size_t primingBytes, const Writer& write) {
    primingBytes = primingBytes / kBytesPerFrame * kBytesPerFrame;
    std::vector<char> chunk(primingBytes, 0);
    if (!write(chunk.data(), chunk.size())) return;
    const auto began = Clock::now();
    std::uint64_t writtenFrames = primingBytes / kBytesPerFrame;
    {
        std::lock_guard hold(m_lock);
        m_captured.clear();
    }
    // The least left over after a write within the last second: what stands ahead of the clock.
    std::size_t leastLeft = kMostQueued;
    auto standingSince = began;
    for (;;) {
        {
            std::unique_lock hold(m_lock);
            if (m_wake.wait_for(hold, std::chrono::milliseconds(10), [this] { return m_stopped; })) return;
            const auto now = Clock::now();
            const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - began).count();
            const std::uint64_t due = static_cast<std::uint64_t>(elapsed) * kRate / 1'000'000;
            if (due <= writtenFrames) continue;
            const std::size_t bytes = static_cast<std::size_t>(due - writtenFrames) * kBytesPerFrame;
            const std::size_t taken = std::min(bytes, m_captured.size() / kBytesPerFrame * kBytesPerFrame);
            chunk.assign(m_captured.begin(), m_captured.begin() + static_cast<long>(taken));
            m_captured.erase(m_captured.begin(), m_captured.begin() + static_cast<long>(taken));
            chunk.resize(bytes, 0);  // silence where the capture gave nothing in time
            writtenFrames = due;
            leastLeft = std::min(leastLeft, m_captured.size());
            if (now - standingSince >= kStanding) {
                if (leastLeft > kJitterBytes) {
                    const std::size_t late = (leastLeft - kJitterBytes) / kBytesPerFrame * kBytesPerFrame;
                    m_captured.erase(m_captured.begin(), m_captured.begin() + static_cast<long>(late));
                }
                leastLeft = kMostQueued;
                standingSince = now;
            }
        }
        if (!write(chunk.data(), chunk.size())) return;
    }
}

}  // namespace recorder
