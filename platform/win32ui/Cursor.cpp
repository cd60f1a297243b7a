/*
 * Shifts the pointer relative to its present position, doing nothing when that is unavailable.
 */
#include "Cursor.h"

#include "Win32.h"

namespace ui {

void MoveCursorBy(ui::Point offset) {
    POINT at{};
    if (GetCursorPos(&at)) SetCursorPos(at.x + offset.x, at.y + offset.y);
}

}  // namespace ui
