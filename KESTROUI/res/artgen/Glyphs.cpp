/*
 * Draws each glyph from lines, ellipses and paths on a 100 x 100 design grid, which Grid maps onto
 * the caller's box. DrawGlyph saves the painter, sets a default pen and an empty brush, and lets
 * the case for the glyph replace what it needs before the painter is restored. Positions follow
 * the box's width and height, but radii and strokes follow the width alone, so shapes keep their
 * proportions only in a square box.
 */
#include "Glyphs.h"

#include <QPainterPath>
#include <QtMath>

namespace {

// Glyphs are designed on a 100 x 100 grid.
struct Grid {
    QRectF box;
    // With a box starting at 8 and 68 wide, x = 50 maps to 8 + 50 * 68 / 100 = 42.
    QPointF P(double x, double y) const {
        return {box.left() + x * box.width() / 100.0, box.top() + y * box.height() / 100.0};
    }
    double S(double v) const { return v * box.width() / 100.0; }
};

// Round caps reach half the width past each end: a line from 30 with width 9 starts at 25.5 on the
// grid.
QPen Stroke(const Grid& g, const QColor& colour, double width) {
    return QPen(colour, g.S(width), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Each tooth takes four points, two at radius 40 and two at 30, giving 32 points 11.25 degrees
// apart. The sloping flanks come from the lines that join the two radii.
QPainterPath GearPath(const Grid& g) {
    QPainterPath gear;
    const int teeth = 8;
    const QPointF c = g.P(50, 50);
    for (int i = 0; i < teeth * 4; ++i) {
        // Subtracting a quarter turn puts point 0 at the top, as y grows downwards; point 8 then
        // lies at 0 degrees, on the right.
        const double angle = (i / double(teeth * 4)) * 2 * M_PI - M_PI / 2;
        const double radius = (i % 4 == 0 || i % 4 == 1) ? g.S(40) : g.S(30);
        const QPointF p(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
        if (i == 0) gear.moveTo(p);
        else gear.lineTo(p);
    }
    gear.closeSubpath();
    gear.addEllipse(c, g.S(13), g.S(13));
    // Points in the centre circle are enclosed by two outlines, an even count, so the hub stays
    // open.
    gear.setFillRule(Qt::OddEvenFill);
    return gear;
}

}  // namespace

void DrawGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& colour) {
    const Grid g{box};
    // Pairs with the restore at the end, so callers keep their own pen, brush and hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // Close, Minimise, Upload and Back rely on this pen; the other cases set their own.
    painter.setPen(Stroke(g, colour, 9));
    switch (glyph) {
    case Glyph::Close:
        painter.drawLine(g.P(30, 30), g.P(70, 70));
        painter.drawLine(g.P(70, 30), g.P(30, 70));
        break;
    case Glyph::Delete:
        painter.setPen(Stroke(g, colour, 12));
        painter.drawLine(g.P(28, 28), g.P(72, 72));
        painter.drawLine(g.P(72, 28), g.P(28, 72));
        break;
    case Glyph::Minimise: painter.drawLine(g.P(28, 64), g.P(72, 64)); break;
    case Glyph::About:
        painter.setPen(Stroke(g, colour, 7));
        painter.drawEllipse(g.P(50, 50), g.S(38), g.S(38));
        painter.setPen(Stroke(g, colour, 9));
        painter.drawLine(g.P(50, 46), g.P(50, 70));
        // Dots are filled without a pen, since a stroke would add half its width to the radius.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(g.P(50, 31), g.S(6), g.S(6));
        break;
    case Glyph::Help: {
        painter.setPen(Stroke(g, colour, 7));
        painter.drawEllipse(g.P(50, 50), g.S(38), g.S(38));
        QPainterPath hook;
        hook.moveTo(g.P(38, 40));
        // The first curve goes over the top to the right, the second comes back to the middle and
        // ends at 60, above the dot at 72.
        hook.cubicTo(g.P(38, 24), g.P(63, 24), g.P(62, 40));
        hook.cubicTo(g.P(61, 50), g.P(50, 50), g.P(50, 60));
        painter.setPen(Stroke(g, colour, 9));
        painter.drawPath(hook);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(g.P(50, 72), g.S(5.5), g.S(5.5));
        break;
    }
    case Glyph::Login: {
        painter.setPen(Stroke(g, colour, 8));
        painter.drawEllipse(g.P(50, 36), g.S(14), g.S(14));
        QPainterPath body;
        body.moveTo(g.P(22, 80));
        body.cubicTo(g.P(24, 56), g.P(76, 56), g.P(78, 80));
        painter.drawPath(body);
        break;
    }
    case Glyph::Device:
        painter.setPen(Stroke(g, colour, 7));
        painter.drawRoundedRect(QRectF(g.P(32, 16), g.P(68, 84)), g.S(7), g.S(7));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(g.P(50, 74), g.S(4), g.S(4));
        break;
    case Glyph::Refresh: {
        painter.setPen(Stroke(g, colour, 9));
        const QRectF ring(g.P(22, 22), g.P(78, 78));
        // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock. This one
        // runs from 40 to 320 degrees, leaving an 80 degree gap on the right; the arrow head
        // covers its upper end.
        painter.drawArc(ring, 40 * 16, 280 * 16);
        QPainterPath head;
        head.moveTo(g.P(80, 18));
        head.lineTo(g.P(80, 44));
        head.lineTo(g.P(56, 38));
        head.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPath(head);
        break;
    }
    case Glyph::Settings:
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPath(GearPath(g));
        break;
    case Glyph::Start:
        painter.setPen(Stroke(g, colour, 6));
        // The ring's inner edge is at 36 - 3 = 33, which leaves a gap of 9 around the disc of
        // radius 24.
        painter.drawEllipse(g.P(50, 50), g.S(36), g.S(36));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(g.P(50, 50), g.S(24), g.S(24));
        break;
    case Glyph::Upload:
        painter.drawLine(g.P(50, 70), g.P(50, 24));
        painter.drawLine(g.P(31, 42), g.P(50, 23));
        painter.drawLine(g.P(69, 42), g.P(50, 23));
        painter.drawLine(g.P(24, 80), g.P(76, 80));
        break;
    case Glyph::Back:
        painter.drawLine(g.P(76, 50), g.P(26, 50));
        painter.drawLine(g.P(46, 30), g.P(26, 50));
        painter.drawLine(g.P(46, 70), g.P(26, 50));
        break;
    case Glyph::Previous:
        painter.setPen(Stroke(g, colour, 11));
        painter.drawLine(g.P(62, 24), g.P(36, 50));
        painter.drawLine(g.P(36, 50), g.P(62, 76));
        break;
    case Glyph::Next:
        painter.setPen(Stroke(g, colour, 11));
        painter.drawLine(g.P(38, 24), g.P(64, 50));
        painter.drawLine(g.P(64, 50), g.P(38, 76));
        break;
    }
    painter.restore();
}
