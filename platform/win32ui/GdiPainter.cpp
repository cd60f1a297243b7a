#include "GdiPainter.h"

#include <algorithm>
#include <cmath>

#include "Pictures.h"

namespace ui {

namespace {

UINT FlagsOf(const TextFormat& format) {
    UINT flags = format.horizontal == Align::Centre ? DT_CENTER : format.horizontal == Align::Right ? DT_RIGHT : DT_LEFT;
    // DT_VCENTER has an effect only together with DT_SINGLELINE, so the two are set as a pair.
    if (format.singleLineCentred) flags |= DT_SINGLELINE | DT_VCENTER;
    if (format.noPrefix) flags |= DT_NOPREFIX;
    if (format.elide == Elide::End) flags |= DT_END_ELLIPSIS;
    if (format.elide == Elide::Middle) flags |= DT_PATH_ELLIPSIS;
    if (format.wordBreak) flags |= DT_WORDBREAK;
    return flags;
}

}  // namespace

GdiPainter::GdiPainter(HDC context, HWND window)
    : m_context(context),
      m_oldFont(SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)))),
      m_scale(ScreenScale()) {
    SetBkMode(context, TRANSPARENT);
}

GdiPainter::~GdiPainter() { SelectObject(m_context, m_oldFont); }

void GdiPainter::DrawBitmap(int resource, Point at, Rect source) {
    if (const Picture* picture = BitmapResource(resource))
        BlendPicture(m_context, picture->Bitmap(), picture->Extent(), at, source, m_scale);
}

void GdiPainter::DrawText(Rect area, std::u16string_view text, const TextFormat& format,
                          std::optional<Colour> colour) {
    SetTextColor(m_context, colour ? ColourRef(*colour) : GetSysColor(COLOR_BTNTEXT));
    RECT rect{area.x, area.y, area.x + area.width, area.y + area.height};
    std::wstring shown = WideString(text);
    DrawTextExW(m_context, shown.data(), static_cast<int>(shown.size()), &rect, FlagsOf(format), nullptr);
}

double ScreenScale() {
    const HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

void PaintOverParent(HWND control, HDC target, const std::function<void(HDC)>& paint) {
    RECT client{};
    GetClientRect(control, &client);
    if (client.right <= 0 || client.bottom <= 0) return;
    const HDC memory = CreateCompatibleDC(target);
    // Made from target, because a fresh memory context holds a monochrome bitmap and would give a
    // monochrome buffer.
    const HBITMAP buffer = CreateCompatibleBitmap(target, client.right, client.bottom);
    const HGDIOBJ oldBuffer = SelectObject(memory, buffer);
    // The parent erases its background into the buffer as if the buffer were its own surface.
    POINT origin{0, 0};
    MapWindowPoints(control, GetParent(control), &origin, 1);
    // For a control at (30, 40) in its parent the viewport origin becomes (-30, -40), so what the
    // parent draws at (30, 40) lands at (0, 0) of the buffer.
    SetViewportOrgEx(memory, -origin.x, -origin.y, nullptr);
    if (!SendMessageW(GetParent(control), WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0)) {
        RECT parentArea{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
        FillRect(memory, &parentArea, GetSysColorBrush(COLOR_BTNFACE));
    }
    // paint expects the control's own coordinates, so the shift must be undone first.
    SetViewportOrgEx(memory, 0, 0, nullptr);
    paint(memory);
    BitBlt(target, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldBuffer);
    DeleteObject(buffer);
    DeleteDC(memory);
}

void BlendPicture(HDC context, HBITMAP picture, Size extent, Point at, Rect source, double scale) {
    if (scale <= 0) scale = 1.0;
    const auto drawn = [scale](int length) { return static_cast<int>(std::lround(length * scale)); };
    const auto own = [scale](int length) { return static_cast<int>(std::lround(length / scale)); };
    const int left = std::max(source.x, 0), top = std::max(source.y, 0);
    const int right = std::min(source.x + source.width, drawn(extent.width));
    const int bottom = std::min(source.y + source.height, drawn(extent.height));
    if (right <= left || bottom <= top) return;
    const int fromX = std::min(own(left), extent.width - 1), fromY = std::min(own(top), extent.height - 1);
    const int width = std::clamp(own(right - left), 1, extent.width - fromX);
    const int height = std::clamp(own(bottom - top), 1, extent.height - fromY);
    const HDC memory = CreateCompatibleDC(context);
    const HGDIOBJ old = SelectObject(memory, picture);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    if (scale != 1.0) SetStretchBltMode(context, HALFTONE);
    GdiAlphaBlend(context, at.x + left - source.x, at.y + top - source.y, right - left, bottom - top, memory, fromX, fromY,
                  width, height, blend);
    SelectObject(memory, old);
    DeleteDC(memory);
}

void StretchPicture(HDC context, HBITMAP picture, Size extent, Rect target) {
    const HDC memory = CreateCompatibleDC(context);
    const HGDIOBJ old = SelectObject(memory, picture);
    SetStretchBltMode(context, HALFTONE);
    // Setting HALFTONE calls for resetting the brush origin afterwards, or brushes come out
    // misaligned.
    SetBrushOrgEx(context, 0, 0, nullptr);
    StretchBlt(context, target.x, target.y, target.width, target.height, memory, 0, 0, extent.width, extent.height,
               SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

}  // namespace ui
