/*
 * Shows one picture on a child window and keeps the composed result as a bitmap. DrawPictureFile
 * builds that bitmap away from the screen, and WM_PAINT copies it back whenever needed, or fills
 * with the background colour when there is none. Each change only invalidates the window, so the
 * drawing itself happens in OnMessage.
 */
#include "PictureSurface.h"

#include "GdiPainter.h"
#include "Win32.h"

namespace ui {

PictureSurface::PictureSurface(Window* parent) { CreateChild(L"STATIC", SS_OWNERDRAW, parent); }

bool PictureSurface::DrawPictureFile(const std::filesystem::path& file, ui::Rect target) {
    if (target.width <= 0 || target.height <= 0) return false;
    const auto picture = Picture::FromFile(file, target.Extent());
    if (!picture) return false;
    RECT client{};
    GetClientRect(Handle(), &client);
    // The new image stays apart until it is complete, so each failure return leaves the earlier
    // one showing. A surface with an empty client area also ends here.
    auto drawn = Picture::Blank({client.right, client.bottom});
    if (!drawn) return false;
    const HDC memory = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(memory, drawn->Bitmap());
    const HBRUSH background = CreateSolidBrush(ColourRef(m_background));
    // The background becomes part of the bitmap, so a later SetColours changes only the frame
    // around a picture already drawn.
    FillRect(memory, &client, background);
    DeleteObject(background);
    BlendPicture(memory, picture->Bitmap(), picture->Extent(), target.TopLeft(), {{}, {}, target.width, target.height});
    // The bitmap must leave this context before WM_PAINT can select it into another.
    SelectObject(memory, old);
    DeleteDC(memory);
    m_drawn = std::move(drawn);
    InvalidateRect(Handle(), nullptr, FALSE);
    return true;
}

void PictureSurface::Clear() {
    m_drawn.reset();
    InvalidateRect(Handle(), nullptr, FALSE);
}

void PictureSurface::SetColours(ui::Colour background, ui::Colour frame) {
    m_background = background;
    m_frame = frame;
    InvalidateRect(Handle(), nullptr, FALSE);
}

bool PictureSurface::OnMessage(unsigned message, std::uintptr_t, std::intptr_t, std::intptr_t& result) {
    switch (message) {
    case WM_NCHITTEST:
        // A list box takes the mouse, so its area never drags the dialog.
        result = HTCLIENT;
        return true;
    case WM_ERASEBKGND:
        // Claiming the erase as done avoids a flash of background before WM_PAINT.
        result = TRUE;
        return true;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        const HDC context = BeginPaint(Handle(), &paint);
        RECT client{};
        GetClientRect(Handle(), &client);
        if (m_drawn) {
            const HDC memory = CreateCompatibleDC(context);
            const HGDIOBJ old = SelectObject(memory, m_drawn->Bitmap());
            BitBlt(context, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        } else {
            const HBRUSH background = CreateSolidBrush(ColourRef(m_background));
            FillRect(context, &client, background);
            DeleteObject(background);
        }
        const HBRUSH frame = CreateSolidBrush(ColourRef(m_frame));
        // Drawn last, so the frame covers the picture's outermost pixels.
        FrameRect(context, &client, frame);
        DeleteObject(frame);
        EndPaint(Handle(), &paint);
        result = 0;
        return true;
    }
    default: break;
    }
    return false;
}

}  // namespace ui
