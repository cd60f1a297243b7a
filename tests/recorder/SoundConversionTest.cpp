// A device's sound turned into the recording's: samples of every kind a device delivers, channels
// mixed down to stereo by their speakers, another rate brought to 48 kHz.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "SoundConversion.h"

namespace {

using recorder::SoundFormat;
using recorder::StereoConverter;
using Samples = SoundFormat::Samples;

// Two entries make a frame, left then right, in the machine's own byte order; copying avoids
// reading 16-bit values through a char pointer.
std::vector<std::int16_t> Output(const std::vector<char>& bytes) {
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

template <class T>
std::vector<char> Bytes(const std::vector<T>& values) {
    std::vector<char> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// The stereo frames a converter at 48 kHz gives for the frames of one delivery; the first frame
// only primes it, so each case delivers a frame of silence first.
std::vector<std::int16_t> Convert(const SoundFormat& format, const std::vector<char>& frames) {
    // A new converter for each call keeps one case's last frame out of the next case's result.
    StereoConverter converter(format);
    std::vector<char> out;
    const std::vector<char> silence(format.BytesPerFrame(), 0);
    converter.Convert(silence.data(), 1, out);
    converter.Convert(frames.data(), frames.size() / format.BytesPerFrame(), out);
    auto samples = Output(out);
    // The converter holds back its newest frame, so one frame of silence and n delivered frames
    // give n frames out, and n - 1 once the silence is removed.
    samples.erase(samples.begin(), samples.begin() + 2);  // the silence
    return samples;
}

TEST(StereoConverter, TurnsEveryKindOfSampleIntoSixteenBits) {
    struct Case {
        const char* name;
        Samples samples;
        std::vector<char> half;  // one sample of +0.5
    };
    // Each row is half of its type's range: 16384 of 32768, 0x400000 of 0x800000 with the low byte
    // first, and 2^30 of 2^31.
    const std::vector<Case> cases = {
        {"float", Samples::Float32, Bytes(std::vector<float>{0.5f})},
        {"16-bit", Samples::Int16, Bytes(std::vector<std::int16_t>{16384})},
        {"24-bit", Samples::Int24, {0x00, 0x00, 0x40}},
        {"32-bit", Samples::Int32, Bytes(std::vector<std::int32_t>{1 << 30})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SoundFormat format;
        format.channels = 1;
        format.samples = c.samples;
        std::vector<char> frames = c.half;
        // The sample is delivered twice because the last frame stays in the converter; the second
        // copy pushes the first one out.
        frames.insert(frames.end(), c.half.begin(), c.half.end());
        const auto out = Convert(format, frames);
        ASSERT_EQ(out.size(), 2u) << "one frame of two channels; the second waits for the next";
        // Half of 32767 is 16383.5, so the tolerance of 1 admits rounding either way.
        EXPECT_NEAR(out[0], 16384, 1);
        EXPECT_EQ(out[0], out[1]) << "mono in both channels";
    }
}

TEST(StereoConverter, KeepsSamplesInRangeAndSilencesWhatIsNoNumber) {
    SoundFormat format;
    format.samples = Samples::Float32;
    // Six values are three stereo frames; the closing pair of zeros only brings out the frame with
    // NAN and INFINITY.
    const auto out = Convert(format, Bytes(std::vector<float>{2.0f, -3.0f, NAN, INFINITY, 0, 0}));
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], 32767);
    // The limits are symmetric, so the lowest sample is -32767 and not -32768.
    EXPECT_EQ(out[1], -32767);
    EXPECT_EQ(out[2], 0);
    // Infinity is silenced like NAN, whereas a finite value that is too large is held at the
    // limit.
    EXPECT_EQ(out[3], 0);
}

TEST(StereoConverter, MixesSurroundDownAsStereoSpeakersWouldPlayIt) {
    // 5.1: front left, front right, centre, low frequency, back left, back right.
    SoundFormat format;
    format.channels = 6;
    // Six bits are set, one for each of the six channels.
    format.channelMask = 0x3f;
    format.samples = Samples::Float32;
    struct Case {
        const char* speaker;
        int channel;
        double left, right;
    };
    // A front speaker goes whole to its own side. The centre goes to both sides and a back speaker
    // to its own, each scaled by the square root of one half: 0.5 * 0.7071 = 0.3536. The low
    // frequency channel is left out.
    const Case cases[] = {{"front left", 0, 0.5, 0},         {"front right", 1, 0, 0.5},
                          {"centre", 2, 0.3536, 0.3536},     {"low frequency", 3, 0, 0},
                          {"back left", 4, 0.3536, 0},       {"back right", 5, 0, 0.3536}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speaker);
        // Two frames of six channels: the first carries the sound in one channel, and the silent
        // second pushes it out.
        std::vector<float> frames(12, 0);
        frames[static_cast<std::size_t>(c.channel)] = 0.5f;
        const auto out = Convert(format, Bytes(frames));
        ASSERT_EQ(out.size(), 2u);
        EXPECT_NEAR(out[0] / 32767.0, c.left, 0.001);
        EXPECT_NEAR(out[1] / 32767.0, c.right, 0.001);
    }
}

TEST(StereoConverter, BringsAnotherRateToFortyEightKilohertzKeepingPitchAndLevel) {
    // One rate to raise, one to lower and one that already fits.
    for (const int rate : {44100, 96000, 48000}) {
        SCOPED_TRACE(rate);
        SoundFormat format;
        format.rate = rate;
        format.samples = Samples::Float32;
        // One second of a 1 kHz sine at half level, in ten deliveries.
        StereoConverter converter(format);
        std::vector<char> out;
        // The same converter takes all ten parts, so it must carry its position across their
        // borders; a slip there would show in the length, the crossings or the peak.
        for (int part = 0; part < 10; ++part) {
            std::vector<float> frames;
            // The index runs on through the whole second, which keeps the sine unbroken between
            // parts; at 44100 each part has 4410 frames.
            for (int i = part * rate / 10; i < (part + 1) * rate / 10; ++i) {
                const float value = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 1000 * i / rate));
                frames.insert(frames.end(), {value, value});
            }
            converter.Convert(frames.data(), frames.size() / 2, out);
        }
        const auto samples = Output(out);
        // The tolerance leaves room for the frame still held at the end.
        EXPECT_NEAR(static_cast<double>(samples.size()) / 2, 48000, 2) << "a second at 48 kHz";
        int crossings = 0;
        double peak = 0;
        for (std::size_t i = 2; i < samples.size(); i += 2) {
            // Only the left channel is compared, each frame with the one before; a sine changes
            // sign twice a period, so 1000 periods give 2000 crossings.
            crossings += (samples[i - 2] < 0) != (samples[i] < 0);
            peak = std::max(peak, std::abs(samples[i] / 32767.0));
        }
        EXPECT_NEAR(crossings, 2000, 2) << "still 1 kHz";
        EXPECT_NEAR(peak, 0.5, 0.01);
    }
}

}  // namespace
