#pragma once
#include <optional>
#include <string_view>

#include "Geometry.h"

namespace ui {

enum class Align { Left, Centre, Right };
enum class Elide { None, End, Middle };

// How a text is laid out in its area.
struct TextFormat {
    Align horizontal = Align::Left;
    bool singleLineCentred = false;  // one line, centred vertically
    bool noPrefix = false;           // '&' shown as is, no mnemonic underline
    Elide elide = Elide::None;       // shortened with "…" to the area's width
    bool wordBreak = true;
};

// What a control that draws itself paints with, in its own coordinates. Only what is drawn
// changes: the background under the control shows through everywhere else.
class Painter {
public:
    virtual ~Painter() = default;
    // The part `source` of a bitmap resource, unscaled, its corner at `at`; a missing one
    // draws nothing.
    virtual void DrawBitmap(int resource, Point at, Rect source) = 0;
    // Plain text in the control's font; no colour means the standard text colour.
    virtual void DrawText(Rect area, std::u16string_view text, const TextFormat& format,
                          std::optional<Colour> colour) = 0;
};

}  // namespace ui
