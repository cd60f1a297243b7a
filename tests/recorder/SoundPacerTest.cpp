// The sound on its way to ffmpeg, paced by the clock: silence where the capture gives nothing,
// what it gives in order, nothing of what came before ffmpeg began to read, and a capture that
// runs ahead never left standing behind the clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "SoundPacer.h"

namespace {

using namespace std::chrono_literals;
using recorder::SoundPacer;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kPriming = 4096;

// A pacer writing into memory on a thread of its own; the priming write waits until Begin.
class PacedStream {
public:
    PacedStream() {
        m_thread = std::thread([this] {
            pacer.Pace(kPriming, [this](const char* data, std::size_t size) {
                while (!m_begun) std::this_thread::sleep_for(1ms);
                std::lock_guard hold(m_lock);
                m_written.insert(m_written.end(), data, data + size);
                return true;
            });
        });
    }
    ~PacedStream() {
        m_begun = true;
        pacer.Stop();
        m_thread.join();
    }
    void Begin() {
        m_begun = true;
        while (Frames() == 0) std::this_thread::sleep_for(1ms);
    }
    std::vector<char> Written() {
        std::lock_guard hold(m_lock);
        return m_written;
    }
    std::size_t Frames() { return Written().size() / SoundPacer::kBytesPerFrame; }
    // The stream's time at which the first frame of this value lies; negative when none does.
    double FirstSecondOf(char value) {
        const auto written = Written();
        for (std::size_t i = 0; i < written.size(); i += SoundPacer::kBytesPerFrame)
            if (written[i] == value) return static_cast<double>(i / SoundPacer::kBytesPerFrame) / SoundPacer::kRate;
        return -1;
    }
    void Deliver(char value, std::chrono::milliseconds length) {
        const std::vector<char> frames(static_cast<std::size_t>(length.count()) * SoundPacer::kRate / 1000 *
                                           SoundPacer::kBytesPerFrame,
                                       value);
        pacer.Deliver(frames.data(), frames.size());
    }

    SoundPacer pacer;

private:
    std::atomic<bool> m_begun{false};
    std::mutex m_lock;
    std::vector<char> m_written;
    std::thread m_thread;
};

TEST(SoundPacer, HoldsAsMuchSoundAsTimeHasPassedSilenceWhereNothingCame) {
    PacedStream stream;
    stream.Begin();
    const auto began = Clock::now();
    std::this_thread::sleep_for(500ms);
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    const double written = static_cast<double>(stream.Frames()) / SoundPacer::kRate;
    EXPECT_NEAR(written, seconds, 0.05);
    for (const char byte : stream.Written()) ASSERT_EQ(byte, 0);
}

TEST(SoundPacer, WhatCameBeforeTheStreamBeganBelongsToNoMomentOfIt) {
    PacedStream stream;
    stream.Deliver(7, 300ms);
    std::this_thread::sleep_for(50ms);
    stream.Begin();
    stream.Deliver(9, 20ms);
    std::this_thread::sleep_for(100ms);
    EXPECT_LT(stream.FirstSecondOf(7), 0) << "nothing of the sound from before";
    const double at = stream.FirstSecondOf(9);
    EXPECT_GT(at, 0);
    EXPECT_LT(at, 0.06) << "what came once it began is in at once";
}

TEST(SoundPacer, ACaptureAheadOfTheClockIsNotLeftStandingBehindIt) {
    PacedStream stream;
    stream.Begin();
    const auto began = Clock::now();
    // Half a second more than time asks for, at once: without letting it go, everything after
    // would lie half a second late.
    stream.Deliver(5, 500ms);
    std::this_thread::sleep_for(1500ms);
    stream.Deliver(6, 20ms);
    const double delivered = std::chrono::duration<double>(Clock::now() - began).count();
    std::this_thread::sleep_for(200ms);
    const double at = stream.FirstSecondOf(6);
    ASSERT_GT(at, 0);
    EXPECT_LT(at - delivered, 0.08) << "at most the jitter late";
}

}  // namespace
