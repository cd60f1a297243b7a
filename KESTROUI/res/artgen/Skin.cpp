/*
 * Builds the pictures' shared font, unhinted so letter shapes are not bent to pixels.
 */
#include "Skin.h"

namespace skin {

QFont Font(int pixelSize, bool bold) {
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace skin
