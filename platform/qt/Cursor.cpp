#include "Cursor.h"

#include <QCursor>

namespace qtui {

void MoveCursorBy(QPoint offset) { QCursor::setPos(QCursor::pos() + offset); }

}  // namespace qtui
