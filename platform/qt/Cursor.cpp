/*
 * Sets an absolute position, computed from the current one plus the offset.
 */
#include "Cursor.h"

#include <QCursor>

namespace ui {

void MoveCursorBy(ui::Point offset) { QCursor::setPos(QCursor::pos() + QPoint(offset.x, offset.y)); }

}  // namespace ui
