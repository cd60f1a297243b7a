#include "Cursor.h"

#include <QCursor>

namespace qtui {

void MoveCursorBy(ui::Point offset) { QCursor::setPos(QCursor::pos() + QPoint(offset.x, offset.y)); }

}  // namespace qtui
