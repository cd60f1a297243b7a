#pragma once
#include <optional>
#include <string>

// The synthetic game picture's frame number, drawn so that a test can read it back from any
// clip or picture cut out of a recording: a black band over the top eighth of the picture with
// kBits blocks across it, white for a set bit, the lowest bit leftmost.
namespace frameband {

inline constexpr int kBits = 16;

// The ffmpeg filters (to follow a video source, comma first) that draw frame n's band.
std::string Filters();

// The number in a picture of width x height 8-bit gray pixels, row by row; nothing when the
// picture is too small or a block is neither clearly black nor clearly white.
std::optional<long> Read(const std::string& gray, int width, int height);

}  // namespace frameband
