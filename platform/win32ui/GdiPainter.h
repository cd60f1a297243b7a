#pragma once
#include <functional>

#include "Win32.h"
#include "platform/dialogs/Painter.h"

namespace ui {

// The layer's painter over a device context, in the font of the window it paints. Pictures are
// drawn at the screen's scale (its DPI over 96), as the dialog units and the fonts around them
// are, so a skinned window keeps its look at any display scaling.
class GdiPainter : public Painter {
public:
    GdiPainter(HDC context, HWND window);
    ~GdiPainter() override;
    GdiPainter(const GdiPainter&) = delete;
    GdiPainter& operator=(const GdiPainter&) = delete;

    void DrawBitmap(int resource, Point at, Rect source) override;
    void DrawText(Rect area, std::u16string_view text, const TextFormat& format,
                  std::optional<Colour> colour) override;

private:
    HDC m_context;
    HGDIOBJ m_oldFont;
    double m_scale;
};

// The screen's DPI over 96: how many device pixels a picture's pixel takes.
double ScreenScale();
// Paints a control that draws only part of its area: the parent's background under it, then
// paint, through a buffer so nothing flickers.
void PaintOverParent(HWND control, HDC target, const std::function<void(HDC)>& paint);
// Draws part `source` of a picture at `at`, blending its alpha over what is there; the part is
// cut to the picture. With a scale, the picture is drawn that many times its size and `source`
// is a part of the picture so drawn.
void BlendPicture(HDC context, HBITMAP picture, Size extent, Point at, Rect source, double scale = 1.0);
// Stretches a whole picture over target.
void StretchPicture(HDC context, HBITMAP picture, Size extent, Rect target);

}  // namespace ui
