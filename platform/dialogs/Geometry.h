#pragma once
#include <cstdint>

// The dialog layer's own small types, so that a dialog names no toolkit's: positions, sizes and
// rectangles in pixels (or dialog units where a template says so), and colours. Texts are
// UTF-16 (std::u16string).
namespace ui {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    Point TopLeft() const { return {x, y}; }
    Size Extent() const { return {width, height}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

}  // namespace ui
