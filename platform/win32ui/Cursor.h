#pragma once
#include "platform/dialogs/Geometry.h"

namespace ui {

// Moves the mouse pointer by offset pixels from where it is (y grows downwards).
void MoveCursorBy(ui::Point offset);

}  // namespace ui
