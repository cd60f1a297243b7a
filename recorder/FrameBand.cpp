#include "FrameBand.h"

namespace frameband {

std::string Filters() {
    std::string filters = ",drawbox=x=0:y=0:w=iw:h=ih/8:color=black:t=fill";
    for (int bit = 0; bit < kBits; ++bit) {
        const long weight = 1L << bit;
        // Bit set when n mod 2w >= w; ffmpeg's own expressions, with escaped commas.
        filters += ",drawbox=x=iw*" + std::to_string(bit) + "/" + std::to_string(kBits) + ":y=0:w=iw/" +
                   std::to_string(kBits) + ":h=ih/8:color=white:t=fill:enable='gte(mod(n\\," +
                   std::to_string(2 * weight) + ")\\," + std::to_string(weight) + ")'";
    }
    return filters;
}

std::optional<long> Read(const std::string& gray, int width, int height) {
    const int blockWidth = width / kBits, bandHeight = height / 8;
    if (blockWidth < 4 || bandHeight < 4 || gray.size() < static_cast<std::size_t>(width) * height) return std::nullopt;
    long number = 0;
    for (int bit = 0; bit < kBits; ++bit) {
        // The middle half of the block, clear of the edges that compression smears.
        long sum = 0, count = 0;
        for (int y = bandHeight / 4; y < bandHeight * 3 / 4; ++y)
            for (int x = bit * blockWidth + blockWidth / 4; x < bit * blockWidth + blockWidth * 3 / 4; ++x) {
                sum += static_cast<unsigned char>(gray[static_cast<std::size_t>(y) * width + x]);
                ++count;
            }
        const long mean = sum / count;
        if (mean > 64 && mean < 192) return std::nullopt;
        if (mean >= 192) number |= 1L << bit;
    }
    return number;
}

}  // namespace frameband
