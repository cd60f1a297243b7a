#pragma once
#include <QColor>
#include <QFont>

// The one dark skin every picture shares. Buttons are opaque pictures laid over the
// backgrounds, so their corners use the backgrounds' surface colour exactly.
namespace skin {

inline const QColor SURFACE(0x17, 0x1a, 0x21);
inline const QColor SURFACE_RAISED(0x22, 0x26, 0x30);
inline const QColor PANEL(0x1f, 0x23, 0x2c);
inline const QColor PANEL_EDGE(0x33, 0x39, 0x46);
inline const QColor DIVIDER(0x2a, 0x2f, 0x3a);
inline const QColor TEXT(0xee, 0xf1, 0xf6);
inline const QColor TEXT_DIM(0x8c, 0x94, 0xa3);
inline const QColor GLYPH(0xb8, 0xbf, 0xcc);
inline const QColor ACCENT(0xff, 0x5a, 0x3c);      // the recording red-orange
inline const QColor ACCENT_DEEP(0xd9, 0x3a, 0x22);
inline const QColor COOL(0x3c, 0xa9, 0xff);        // secondary highlights
inline const QColor DANGER(0xe5, 0x3e, 0x4f);

// The CJK face shipped as a dependency; pixel sizes keep output independent of screen dpi.
QFont Font(int pixelSize, bool bold = false);

}  // namespace skin
