#pragma once
#include <QPoint>

namespace qtui {

// Moves the mouse pointer by offset pixels from where it is (y grows downwards).
void MoveCursorBy(QPoint offset);

}  // namespace qtui
