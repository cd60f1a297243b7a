// The sound on its way to ffmpeg, on the clock: silence where the capture gives nothing, each
// piece at the moment it was captured, nothing of what came before ffmpeg began to read, pieces
// that follow one another kept whole.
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
using Clock = SoundPacer::Clock;

constexpr double kFrame = 1.0 / SoundPacer::kRate;

// A pacer writing into memory on a thread of its own; the stream begins with Begin.
class PacedStream {
public:
    PacedStream() {
        m_thread = std::thread([this] {
            const auto begin = [this] {
                while (!m_begun) std::this_thread::sleep_for(1ms);
                began = Clock::now();
                return true;
            };
            pacer.Pace(begin, [this](const char* data, std::size_t size) {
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
        while (Written().empty()) std::this_thread::sleep_for(1ms);
    }
    std::vector<char> Written() {
        std::lock_guard hold(m_lock);
        return m_written;
    }
    // The stream's time (after what its opening takes) of a frame.
    static double SecondOf(std::size_t byte) {
        return (static_cast<double>(byte) - SoundPacer::kOpeningBytes) / SoundPacer::kBytesPerFrame * kFrame;
    }
    double Seconds() { return SecondOf(Written().size()); }
    // The stream's time at which the first frame of this value lies; below -1 when none does.
    double FirstSecondOf(char value) {
        const auto written = Written();
        for (std::size_t i = 0; i < written.size(); i += SoundPacer::kBytesPerFrame)
            if (written[i] == value) return SecondOf(i);
        return -2;
    }
    double SecondsSinceBegan(Clock::time_point moment) const {
        return std::chrono::duration<double>(moment - began).count();
    }
    void Deliver(char value, std::chrono::milliseconds length, Clock::time_point captured = Clock::now()) {
        const std::vector<char> frames(static_cast<std::size_t>(length.count()) * SoundPacer::kRate / 1000 *
                                           SoundPacer::kBytesPerFrame,
                                       value);
        pacer.Deliver(frames.data(), frames.size(), captured);
    }
    // Waits until the stream holds the moment given and a little more.
    void WaitPast(Clock::time_point moment) {
        while (Seconds() < SecondsSinceBegan(moment) + 0.05) std::this_thread::sleep_for(5ms);
    }

    SoundPacer pacer;
    Clock::time_point began;

private:
    std::atomic<bool> m_begun{false};
    std::mutex m_lock;
    std::vector<char> m_written;
    std::thread m_thread;
};

TEST(SoundPacer, HoldsAsMuchSoundAsTimeHasPassedSilenceWhereNothingCame) {
    PacedStream stream;
    stream.Begin();
    std::this_thread::sleep_for(500ms);
    // A little behind the clock, so a piece a device hands over late still finds its moment.
    EXPECT_NEAR(stream.Seconds(), stream.SecondsSinceBegan(Clock::now()) - 0.15, 0.03);
    for (const char byte : stream.Written()) ASSERT_EQ(byte, 0);
}

TEST(SoundPacer, EachPieceGoesToTheMomentItWasCaptured) {
    PacedStream stream;
    stream.Deliver(7, 300ms);  // before ffmpeg began to read: no moment of the stream
    stream.Begin();
    std::this_thread::sleep_for(500ms);
    const auto now = Clock::now();
    stream.Deliver(4, 20ms, now - 300ms);  // so late that its moment has been written
    stream.Deliver(3, 20ms, now - 100ms);  // handed over late
    stream.Deliver(9, 20ms, now);
    stream.WaitPast(now + 20ms);
    EXPECT_LT(stream.FirstSecondOf(7), -1);
    EXPECT_LT(stream.FirstSecondOf(4), -1);
    EXPECT_NEAR(stream.FirstSecondOf(3), stream.SecondsSinceBegan(now - 100ms), 0.002);
    EXPECT_NEAR(stream.FirstSecondOf(9), stream.SecondsSinceBegan(now), 0.002);
}

TEST(SoundPacer, PiecesThatFollowOneAnotherWithinALittleStayWhole) {
    PacedStream stream;
    stream.Begin();
    const auto first = Clock::now();
    // The second stamped 8 ms after the first ends, the third 8 ms before the second ends, as a
    // device's clock and the handing over make them; the fourth far off.
    stream.Deliver(1, 20ms, first);
    stream.Deliver(2, 20ms, first + 28ms);
    stream.Deliver(5, 20ms, first + 32ms);
    stream.Deliver(6, 20ms, first + 200ms);
    stream.WaitPast(first + 220ms);
    const double at = stream.FirstSecondOf(1);
    EXPECT_NEAR(stream.FirstSecondOf(2), at + 0.020, kFrame);
    EXPECT_NEAR(stream.FirstSecondOf(5), at + 0.040, kFrame);
    EXPECT_NEAR(stream.FirstSecondOf(6), stream.SecondsSinceBegan(first + 200ms), 0.002) << "at its own moment";
}

}  // namespace
