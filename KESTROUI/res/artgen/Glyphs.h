#pragma once
#include <QColor>
#include <QPainter>

enum class Glyph { Close, Minimise, About, Help, Login, Device, Refresh, Delete, Settings, Start, Upload, Back,
                   Previous, Next };

// Draws glyph as vector paths into box (any size; the generator passes four times the final
// size and scales down, so strokes come out smooth).
void DrawGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& colour);
