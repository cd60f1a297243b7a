/*
 * Converts dialog units to pixels at 1.5 across and 1.625 down, rounding halves away from zero.
 */
#include "DialogTemplate.h"

#include <cmath>

namespace ui {

namespace {
constexpr double PIXELS_PER_UNIT_X = 1.5;
constexpr double PIXELS_PER_UNIT_Y = 1.625;

int X(int units) { return static_cast<int>(std::lround(units * PIXELS_PER_UNIT_X)); }
int Y(int units) { return static_cast<int>(std::lround(units * PIXELS_PER_UNIT_Y)); }
}  // namespace

Rect PixelsOfDialogUnits(const Rect& units) {
    const int left = X(units.x);
    const int top = Y(units.y);
    // Edges are rounded, not widths, so adjoining rectangles meet: x 1 and width 1 run from 2 to
    // 3.
    return {left, top, X(units.x + units.width) - left, Y(units.y + units.height) - top};
}

Size PixelsOfDialogUnits(const Size& units) { return {X(units.width), Y(units.height)}; }

}  // namespace ui
