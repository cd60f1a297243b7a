/*
 * Copies a single pixel from the screen into a bitmap in memory and answers whether every step up
 * to and including the copy worked.
 */
#include "ScreenCapture.h"

#include <windows.h>

namespace platform_win32 {

bool ScreenCanBeCaptured() {
    HDC screen = GetDC(nullptr);
    if (!screen) return false;
    HDC copy = CreateCompatibleDC(screen);
    HBITMAP picture = copy ? CreateCompatibleBitmap(screen, 1, 1) : nullptr;
    HGDIOBJ old = picture ? SelectObject(copy, picture) : nullptr;
    const bool copied = picture && BitBlt(copy, 0, 0, 1, 1, screen, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, so the former one
    // goes back first.
    if (old) SelectObject(copy, old);
    if (picture) DeleteObject(picture);
    if (copy) DeleteDC(copy);
    ReleaseDC(nullptr, screen);
    return copied;
}

}  // namespace platform_win32
