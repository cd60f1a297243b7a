/*
 * Builds a resource path from the number; a missing picture gives a null pixmap or an empty icon.
 */
#include "Bitmaps.h"

namespace ui {

QPixmap LoadBitmapResource(int id) {
    if (id == 0) return {};
    return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(id));
}

QIcon LoadIconResource(int id) {
    const QPixmap picture(QStringLiteral(":/icons/%1.png").arg(id));
    return picture.isNull() ? QIcon() : QIcon(picture);
}

}  // namespace ui
