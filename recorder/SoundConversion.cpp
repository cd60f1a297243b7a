/*
 * Mixes each input frame down to two channels, resamples the result to 48 kHz and appends it as
 * little-endian 16-bit samples. The constructor settles one pair of gains per channel, so Convert
 * only multiplies and adds. The last mixed frame and the output position live on between calls, so
 * a stream cut into deliveries of any size gives the same output as one delivered whole, provided
 * the pieces come in order.
 */
#include "SoundConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace recorder {
namespace {

constexpr int kOutputRate = 48000;

// The speakers of a channel mask, in the order their channels come.
enum Speaker : std::uint32_t {
    kFrontLeft = 0x1,
    kFrontRight = 0x2,
    kFrontCentre = 0x4,
    kLowFrequency = 0x8,
    kBackLeft = 0x10,
    kBackRight = 0x20,
    kFrontLeftOfCentre = 0x40,
    kFrontRightOfCentre = 0x80,
    kBackCentre = 0x100,
    kSideLeft = 0x200,
    kSideRight = 0x400,
};

// The square root of one half, about 3 dB down: the centre sent to both sides this way keeps its
// total power.
constexpr float kHalfPower = 0.70710678f;

struct Pair {
    float left, right;
};

Pair GainsOfSpeaker(std::uint32_t speaker) {
    switch (speaker) {
        case kFrontLeft:
        case kFrontLeftOfCentre: return {1, 0};
        case kFrontRight:
        case kFrontRightOfCentre: return {0, 1};
        case kFrontCentre: return {kHalfPower, kHalfPower};
        case kBackLeft:
        case kSideLeft: return {kHalfPower, 0};
        case kBackRight:
        case kSideRight: return {0, kHalfPower};
        case kBackCentre: return {0.5f, 0.5f};
        default: return {0, 0};  // the low-frequency channel, the ceiling's
    }
}

float SampleAt(const unsigned char* at, SoundFormat::Samples samples) {
    switch (samples) {
        case SoundFormat::Samples::Float32: {
            float value;
            // Copied rather than read through a cast, since a sample may lie at any address.
            std::memcpy(&value, at, sizeof value);
            // A NaN would pass through the later clamp and, kept in m_last, spoil the
            // interpolation of the next frame too.
            return std::isfinite(value) ? value : 0.0f;
        }
        case SoundFormat::Samples::Int16: {
            std::int16_t value;
            std::memcpy(&value, at, sizeof value);
            return static_cast<float>(value) / 32768.0f;
        }
        case SoundFormat::Samples::Int24: {
            // The three bytes fill the top of a 32-bit word, so the sign bit lands where the cast
            // expects it and the 32-bit divisor applies: bytes 00 00 40 make 0x40000000, which
            // gives 0.5.
            const std::int32_t value = static_cast<std::int32_t>(static_cast<std::uint32_t>(at[0]) << 8 |
                                                                 static_cast<std::uint32_t>(at[1]) << 16 |
                                                                 static_cast<std::uint32_t>(at[2]) << 24);
            return static_cast<float>(value) / 2147483648.0f;
        }
        case SoundFormat::Samples::Int32: {
            std::int32_t value;
            std::memcpy(&value, at, sizeof value);
            return static_cast<float>(value) / 2147483648.0f;
        }
    }
    return 0;
}

std::size_t BytesPerSample(SoundFormat::Samples samples) {
    switch (samples) {
        case SoundFormat::Samples::Int16: return 2;
        case SoundFormat::Samples::Int24: return 3;
        default: return 4;
    }
}

void AppendSample(float value, std::vector<char>& out) {
    // The gains are not scaled down for their sum, so loud channels can add up beyond 1:
    // full-scale front left and centre give about 1.71. Without the clamp that would not fit 16
    // bits.
    const auto sample = static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    out.push_back(static_cast<char>(sample & 0xff));
    out.push_back(static_cast<char>((sample >> 8) & 0xff));
}

}  // namespace

std::size_t SoundFormat::BytesPerFrame() const { return BytesPerSample(samples) * static_cast<std::size_t>(channels); }

StereoConverter::StereoConverter(const SoundFormat& format) : m_format(format) {
    const int channels = std::max(format.channels, 1);
    if (channels == 1) {
        m_gains.push_back({1, 1});
        return;
    }
    // Each set bit of the mask names the next channel's speaker; channels beyond the mask, or
    // without one, are taken as front left and right and then left out.
    std::uint32_t mask = format.channelMask;
    if (mask == 0) mask = kFrontLeft | kFrontRight;
    for (int channel = 0; channel < channels; ++channel) {
        // Isolates the lowest set bit: a mask of 0x7 yields 0x1, 0x2, 0x4 and then 0. A speaker of
        // 0 has no gain, so surplus channels stay in m_gains but are silent.
        const std::uint32_t speaker = mask & (~mask + 1);
        mask &= ~speaker;
        const Pair gains = GainsOfSpeaker(speaker);
        m_gains.push_back({gains.left, gains.right});
    }
}

void StereoConverter::Emit(float left, float right, std::vector<char>& out) {
    AppendSample(left, out);
    AppendSample(right, out);
}

void StereoConverter::Convert(const void* frames, std::size_t count, std::vector<char>& out) {
    const auto* bytes = static_cast<const unsigned char*>(frames);
    const std::size_t sampleBytes = BytesPerSample(m_format.samples);
    const std::size_t frameBytes = m_format.BytesPerFrame();
    // A rate of 0 would never advance m_position and the loop below would not end.
    const auto rate = static_cast<std::uint64_t>(std::max(m_format.rate, 1));
    for (std::size_t frame = 0; frame < count; ++frame) {
        float mixed[2] = {0, 0};
        for (std::size_t channel = 0; channel < m_gains.size(); ++channel) {
            const float sample = SampleAt(bytes + frame * frameBytes + channel * sampleBytes, m_format.samples);
            mixed[0] += sample * m_gains[channel].left;
            mixed[1] += sample * m_gains[channel].right;
        }
        // The first frame has nothing before it to interpolate from. It is only stored, and comes
        // out with weight 0 when the second arrives.
        if (!m_primed) {
            m_last[0] = mixed[0];
            m_last[1] = mixed[1];
            m_primed = true;
            continue;
        }
        // Output samples lying between the last frame and this one, m_position after the last.
        while (m_position < kOutputRate) {
            // At 44100 Hz the first interval emits at positions 0 and 44100, weights 0 and about
            // 0.92. The position then stands at 88200, and 40200 is carried into the next
            // interval. At 96000 Hz every second interval emits nothing.
            const float weight = static_cast<float>(m_position) / kOutputRate;
            Emit(m_last[0] + (mixed[0] - m_last[0]) * weight, m_last[1] + (mixed[1] - m_last[1]) * weight, out);
            m_position += rate;
        }
        m_position -= kOutputRate;
        m_last[0] = mixed[0];
        m_last[1] = mixed[1];
    }
}

}  // namespace recorder
