#pragma once
#include <QIcon>
#include <QPixmap>

namespace ui {

// The program's compiled-in pictures by resource number. A missing one is a null pixmap,
// which callers treat as "nothing to draw".
QPixmap LoadBitmapResource(int id);
QIcon LoadIconResource(int id);

}  // namespace ui
