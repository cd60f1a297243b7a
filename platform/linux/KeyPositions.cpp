#include "KeyPositions.h"

#include <algorithm>
#include <array>
#include <utility>

namespace platform_linux {

namespace {

// The typing block of a 105-key keyboard, by X keycode.
constexpr std::array<std::pair<unsigned, unsigned>, 50> kPositions{{
    {10, 0x31}, {11, 0x32}, {12, 0x33}, {13, 0x34}, {14, 0x35}, {15, 0x36}, {16, 0x37},
    {17, 0x38}, {18, 0x39}, {19, 0x30}, {20, 0xBD}, {21, 0xBB},
    {24, 0x51}, {25, 0x57}, {26, 0x45}, {27, 0x52}, {28, 0x54}, {29, 0x59}, {30, 0x55},
    {31, 0x49}, {32, 0x4F}, {33, 0x50}, {34, 0xDB}, {35, 0xDD},
    {38, 0x41}, {39, 0x53}, {40, 0x44}, {41, 0x46}, {42, 0x47}, {43, 0x48}, {44, 0x4A},
    {45, 0x4B}, {46, 0x4C}, {47, 0xBA}, {48, 0xDE}, {49, 0xC0},
    {51, 0xDC}, {52, 0x5A}, {53, 0x58}, {54, 0x43}, {55, 0x56}, {56, 0x42}, {57, 0x4E},
    {58, 0x4D}, {59, 0xBC}, {60, 0xBE}, {61, 0xBF},
    {94, 0xE2},  // the extra key beside the left Shift of European keyboards
    {97, 0xC1},  // the extra key beside the right Shift of Brazilian and Japanese keyboards
    {132, 0xDC},  // the Yen key of Japanese keyboards, where the backslash is
}};

static_assert(std::ranges::is_sorted(kPositions));

}  // namespace

std::optional<unsigned> VirtualKeyAtPosition(unsigned keycode) {
    const auto it = std::ranges::lower_bound(kPositions, keycode, {}, &std::pair<unsigned, unsigned>::first);
    if (it == kPositions.end() || it->first != keycode) return std::nullopt;
    return it->second;
}

std::vector<unsigned> PositionsOfVirtualKey(unsigned code) {
    std::vector<unsigned> keycodes;
    for (const auto& [keycode, own] : kPositions)
        if (own == code) keycodes.push_back(keycode);
    return keycodes;
}

}  // namespace platform_linux
