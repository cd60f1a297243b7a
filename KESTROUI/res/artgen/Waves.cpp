/*
 * Synthesises two short sounds as complete WAV files in memory. Mix adds decaying tones into one
 * mono buffer of 16-bit samples, and Wave puts the header in front.
 */
#include "Waves.h"

#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int RATE = 22050;

struct Note {
    double frequency;
    double start;     // seconds
    double length;    // seconds
    double loudness;  // 0..1
};

std::vector<std::int16_t> Mix(const std::vector<Note>& notes, double total) {
    std::vector<double> mix(static_cast<std::size_t>(total * RATE), 0.0);
    for (const Note& note : notes) {
        const auto first = static_cast<std::size_t>(note.start * RATE);
        const auto count = static_cast<std::size_t>(note.length * RATE);
        // The second bound cuts off a note that would run past the total length.
        for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double t = double(i) / RATE;
            // A 5 ms attack and an exponential fade keep the tones free of clicks.
            const double attack = std::min(1.0, t / 0.005);
            // The exponential alone would stop at about 0.7 percent; the linear factor takes it
            // down to zero.
            const double fade = std::exp(-5.0 * t / note.length) * (1.0 - double(i) / count);
            // An overtone at twice the frequency adds a quarter, so dividing by 1.25 below keeps a
            // note within its loudness.
            const double tone = std::sin(2 * M_PI * note.frequency * t) + 0.25 * std::sin(4 * M_PI * note.frequency * t);
            mix[first + i] += note.loudness * attack * fade * tone / 1.25;
        }
    }
    std::vector<std::int16_t> samples(mix.size());
    // Overlapping notes can add up to more than 1, so the sum is clamped before the cast; 0.5
    // becomes 15000.
    for (std::size_t i = 0; i < mix.size(); ++i)
        samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i], -1.0, 1.0) * 30000));
    return samples;
}

void Put32(QByteArray& out, std::uint32_t v) {
    char bytes[4];
    qToLittleEndian(v, bytes);
    out.append(bytes, 4);
}

void Put16(QByteArray& out, std::uint16_t v) {
    char bytes[2];
    qToLittleEndian(v, bytes);
    out.append(bytes, 2);
}

QByteArray Wave(const std::vector<std::int16_t>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    QByteArray out;
    out.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36.
    Put32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, RATE);
    // Bytes per second: one channel of two-byte samples.
    Put32(out, RATE * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.append("data");
    Put32(out, dataBytes);
    for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace

QByteArray MarkSound() {
    return Wave(Mix({{880, 0.0, 0.12, 0.6}, {1320, 0.09, 0.16, 0.6}}, 0.3));
}

QByteArray ReminderSound() {
    return Wave(Mix({{659.25, 0.0, 0.5, 0.5}, {830.61, 0.18, 0.5, 0.5}, {987.77, 0.36, 0.7, 0.5}}, 1.1));
}
