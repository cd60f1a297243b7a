#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace recorder {

// How a device delivers its sound: its rate, its channels (and which speakers they are, as
// Windows names them in a channel mask; 0 when it does not say) and its samples.
struct SoundFormat {
    enum class Samples { Float32, Int16, Int24, Int32 };
    int rate = 48000;
    int channels = 2;
    std::uint32_t channelMask = 0;
    Samples samples = Samples::Float32;

    std::size_t BytesPerFrame() const;
};

// Turns a device's sound into the recording's (s16le, 48 kHz, stereo): the channels mixed down
// to two as a stereo speaker set would play them (the centre in both, each side's surround in
// its own, the low-frequency channel left out), the rate converted by linear interpolation. One
// converter per stream: it carries what lies between two deliveries.
class StereoConverter {
public:
    explicit StereoConverter(const SoundFormat& format);
    // Appends the recording's sound for the frames given to out.
    void Convert(const void* frames, std::size_t count, std::vector<char>& out);

private:
    struct Gains {
        float left, right;
    };
    void Emit(float left, float right, std::vector<char>& out);

    SoundFormat m_format;
    std::vector<Gains> m_gains;
    // The last frame delivered, mixed, and where the next output sample lies after it, in units
    // of 1/48000 of an input frame.
    float m_last[2] = {0, 0};
    std::uint64_t m_position = 0;
    bool m_primed = false;
};

}  // namespace recorder
