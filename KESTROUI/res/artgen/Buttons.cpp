/*
 * Renders push-button pictures from a table: AllButtons holds the art and RenderButton draws one
 * entry in one state. Paint draws the face at SCALE times the final size on a transparent canvas,
 * which is then scaled down for smooth edges and laid over the piece of background that Backdrop
 * cuts out. The finished picture is opaque, so a button with a placement has to be rendered again
 * when its background or its position changes.
 */
#include "Buttons.h"

#include <QLinearGradient>
#include <QPainter>

#include "Pictures.h"
#include "Skin.h"
#include "platform/dialogs/DialogTemplate.h"
#include "platform/ui/Convert.h"

namespace {

// Lengths in Paint are final pixels times this factor, so 5 * SCALE is a radius of 5 pixels in the
// finished picture.
constexpr int SCALE = 4;

struct Look {
    QColor plate;   // invalid: no plate
    QColor edge;
    QColor glyph;
};

QColor Lighter(const QColor& c, int percent) { return c.lighter(percent); }

void DrawText(QPainter& p, const QRectF& box, const QString& text, int pixelSize, const QColor& colour, bool bold) {
    // Callers pass the size in final pixels; it is enlarged here along with everything else on the
    // big canvas.
    p.setFont(skin::Font(pixelSize * SCALE, bold));
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

// An invalid plate draws nothing, not even the edge, while an invalid edge gives a plate without
// an outline. Face::Small needs an outline without a fill, so it draws its own rectangle.
void DrawPlate(QPainter& p, const QRectF& box, double radius, const Look& look) {
    if (!look.plate.isValid()) return;
    p.setPen(look.edge.isValid() ? QPen(look.edge, SCALE) : Qt::NoPen);
    p.setBrush(look.plate);
    p.drawRoundedRect(box, radius, radius);
}

// The danger flag reddens only the plate on hover and press. The idle glyph is red for
// Glyph::Delete alone, so the Close button stays grey until the pointer reaches it.
Look TitleLook(const ButtonArt& art, ButtonState state) {
    const QColor idle = art.glyph == Glyph::Delete ? skin::DANGER : skin::GLYPH;
    switch (state) {
    case ButtonState::Hover:
        return {art.danger ? skin::DANGER : QColor(0x2e, 0x34, 0x41), {}, skin::TEXT};
    case ButtonState::Pressed:
        return {art.danger ? skin::DANGER.darker(135) : QColor(0x0f, 0x11, 0x16), {},
                art.danger ? QColor(0xf0, 0xd0, 0xd0) : idle.darker(115)};
    case ButtonState::Normal: break;
    }
    return {{}, {}, idle};
}

void Paint(QPainter& p, const ButtonArt& art, ButtonState state, const QSizeF& size) {
    const QRectF all(QPointF(0, 0), size);
    switch (art.face) {
    case Face::TitleIcon:
    case Face::Back: {
        const Look look = TitleLook(art, state);
        DrawPlate(p, all.adjusted(SCALE, SCALE, -SCALE, -SCALE), 5 * SCALE, look);
        const double inset = 4 * SCALE;
        // A centred square as high as the face less 4 pixels at each end, so the glyph is not
        // distorted on a face that is not square: the 26 x 23 Back face gets a 15 pixel box.
        const QRectF glyphBox = QRectF(all.center() - QPointF(size.height() / 2 - inset, size.height() / 2 - inset),
                                       QSizeF(size.height() - 2 * inset, size.height() - 2 * inset));
        DrawGlyph(p, art.glyph, glyphBox, look.glyph);
        break;
    }
    case Face::Round: {
        const bool start = art.glyph == Glyph::Start;
        Look look{skin::PANEL, skin::PANEL_EDGE, start ? skin::ACCENT : skin::GLYPH};
        if (state == ButtonState::Hover) look = {QColor(0x2d, 0x33, 0x40), start ? skin::ACCENT : skin::COOL,
                                                 start ? Lighter(skin::ACCENT, 115) : skin::TEXT};
        if (state == ButtonState::Pressed) look = {QColor(0x12, 0x14, 0x1a), skin::PANEL_EDGE.darker(120),
                                                   start ? skin::ACCENT_DEEP : skin::GLYPH.darker(120)};
        // Spans 2 to 50 pixels both ways in a 52 x 54 picture. The outline adds 0.75 and the
        // pressed shift 1, so the right edge reaches 51.75 and is not cut off.
        const QRectF circle(2 * SCALE, 2 * SCALE, 48 * SCALE, 48 * SCALE);
        p.setPen(QPen(look.edge, 1.5 * SCALE));
        p.setBrush(look.plate);
        p.drawEllipse(circle);
        DrawGlyph(p, art.glyph, circle.adjusted(12 * SCALE, 12 * SCALE, -12 * SCALE, -12 * SCALE), look.glyph);
        break;
    }
    case Face::Wide: {
        QColor top = skin::ACCENT, bottom = skin::ACCENT_DEEP, text = skin::TEXT;
        // The flag alters only the Hover picture; Pressed still darkens the accent colours as on
        // the other wide buttons.
        if (state == ButtonState::Hover && art.hoverShowsUnavailable)
            top = QColor(0x3a, 0x3f, 0x4a), bottom = QColor(0x2c, 0x30, 0x39), text = skin::TEXT_DIM;
        else if (state == ButtonState::Hover) top = Lighter(top, 118), bottom = Lighter(bottom, 118);
        if (state == ButtonState::Pressed)
            top = top.darker(125), bottom = bottom.darker(125), text = QColor(0xf0, 0xd8, 0xd2);
        QLinearGradient fill(0, 0, 0, size.height());
        fill.setColorAt(0, top);
        fill.setColorAt(1, bottom);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        const QRectF plate = all.adjusted(2 * SCALE, 2 * SCALE, -2 * SCALE, -2 * SCALE);
        p.drawRoundedRect(plate, 8 * SCALE, 8 * SCALE);
        DrawText(p, plate, art.text, 17, text, true);
        break;
    }
    case Face::Small: {
        // The normal state has no plate, so the backdrop shows through inside the outline. The
        // glyph colour serves as the text colour here.
        Look look{{}, skin::COOL, skin::COOL};
        if (state == ButtonState::Hover) look = {QColor(0x1f, 0x3f, 0x5c), Lighter(skin::COOL, 115), skin::TEXT};
        if (state == ButtonState::Pressed) look = {QColor(0x12, 0x26, 0x38), skin::COOL.darker(130), skin::COOL.darker(115)};
        p.setPen(QPen(look.edge, SCALE));
        p.setBrush(look.plate.isValid() ? QBrush(look.plate) : Qt::NoBrush);
        const QRectF plate = all.adjusted(SCALE, SCALE, -SCALE, -SCALE);
        p.drawRoundedRect(plate, 4 * SCALE, 4 * SCALE);
        DrawText(p, plate, art.text, 12, look.glyph, false);
        break;
    }
    case Face::Side: {
        Look look{skin::PANEL, skin::DIVIDER, skin::GLYPH};
        if (state == ButtonState::Hover) look = {QColor(0x2d, 0x33, 0x40), skin::COOL, skin::TEXT};
        if (state == ButtonState::Pressed) look = {QColor(0x12, 0x14, 0x1a), skin::DIVIDER, skin::GLYPH.darker(120)};
        DrawPlate(p, all.adjusted(2 * SCALE, 2 * SCALE, -2 * SCALE, -2 * SCALE), 8 * SCALE, look);
        // A 28 pixel square centred in the 40 x 60 face: 6 + 28 + 6 across and 16 + 28 + 16 down.
        DrawGlyph(p, art.glyph, QRectF(6 * SCALE, 16 * SCALE, 28 * SCALE, 28 * SCALE), look.glyph);
        break;
    }
    }
}

}  // namespace

// These must equal the sizes BitmapCatalogue gives for the same ids. A value outside the enum
// yields an invalid QSize.
QSize SizeOf(Face face) {
    switch (face) {
    case Face::TitleIcon: return {25, 25};
    case Face::Round: return {52, 54};
    case Face::Wide: return {240, 44};
    case Face::Small: return {43, 20};
    case Face::Side: return {40, 60};
    case Face::Back: return {26, 23};
    }
    return {};
}

const std::vector<ButtonArt>& AllButtons() {
    // The main window's buttons and the guide's, at their template positions.
    const auto main = [](int x, int y) { return Placement{168, {243, 167}, {x, y}}; };
    // Both helpers fix the background id and the dialog's client size, so a row states only the
    // control's corner in dialog units.
    const auto guide = [](int x, int y) { return Placement{249, {392, 234}, {x, y}}; };
    // The three ids run normal, pressed, hover, which is not numeric order: Close is 172, 182,
    // 173. A row without a placement keeps background 0, which no background uses, and so gets the
    // plain surface. Setting the last flag needs an explicit {} for the placement before it.
    static const std::vector<ButtonArt> buttons = {
        {172, 182, 173, Face::TitleIcon, Glyph::Close, {}, true, main(215, 6)},
        {171, 181, 170, Face::TitleIcon, Glyph::Minimise, {}, false, main(188, 6)},
        {165, 180, 169, Face::TitleIcon, Glyph::About, {}, false, main(134, 6)},
        {185, 184, 186, Face::TitleIcon, Glyph::Help, {}, false, main(161, 6)},
        {199, 201, 200, Face::TitleIcon, Glyph::Login, {}, false, main(107, 6)},
        {153, 154, 155, Face::TitleIcon, Glyph::Device, {}, false, main(7, 46)},
        {233, 235, 234, Face::TitleIcon, Glyph::Refresh, {}, false},
        {252, 254, 253, Face::TitleIcon, Glyph::Delete, {}, true},
        {174, 183, 175, Face::Round, Glyph::Settings, {}, false, main(43, 113)},
        {196, 198, 197, Face::Round, Glyph::Start, {}, false, main(104, 113)},
        {193, 195, 194, Face::Round, Glyph::Upload, {}, false, main(165, 113)},
        {218, 239, 219, Face::Wide, Glyph::Login, QStringLiteral("登录"), false},
        {221, 223, 222, Face::Wide, Glyph::Settings, QStringLiteral("保存"), false},
        {227, 229, 228, Face::Wide, Glyph::Upload, QStringLiteral("更新"), false, {}, true},
        {230, 232, 231, Face::Wide, Glyph::Upload, QStringLiteral("上传Vomi"), false},
        {248, 251, 250, Face::Wide, Glyph::Next, QStringLiteral("进入Vomicam"), false, guide(116, 103)},
        {224, 226, 225, Face::Small, Glyph::Settings, QStringLiteral("修改"), false},
        {236, 238, 237, Face::Back, Glyph::Back, {}, false},
        {242, 244, 243, Face::Side, Glyph::Previous, {}, false, guide(4, 98)},
        {245, 247, 246, Face::Side, Glyph::Next, {}, false, guide(361, 98)},
    };
    return buttons;
}

namespace {

// What the button covers, at 1:1: the plain surface, or its background's patch.
QImage Backdrop(const Placement& placement, QSize size) {
    QImage patch(size, QImage::Format_RGB32);
    // Stays as the result when no background has the wanted id.
    patch.fill(skin::SURFACE);
    for (const BackgroundArt& art : AllBackgrounds()) {
        if (art.id != placement.background) continue;
        const QSize client = ui::ToQt(ui::PixelsOfDialogUnits(ui::FromQt(placement.dialogUnits)));
        // Only the corner is used; the 1 x 1 extent just completes the rectangle that the
        // conversion takes.
        const QPoint at = ui::ToQt(ui::PixelsOfDialogUnits(ui::Rect{placement.units.x(), placement.units.y(), 1, 1}).TopLeft());
        // The background is stretched to the dialog's client size before the cut, because the
        // corner is measured in the stretched picture. Cutting first would take the patch from the
        // wrong spot.
        patch = RenderBackground(art)
                    .scaled(client, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .copy(QRect(at, size))
                    .convertToFormat(QImage::Format_RGB32);
    }
    return patch;
}

}  // namespace

QImage RenderButton(const ButtonArt& art, ButtonState state) {
    const QSize size = SizeOf(art.face);
    QImage big(size * SCALE, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Clearing to transparent lets the backdrop show around
    // the face and through its soft edges.
    big.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the canvas is read for scaling.
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Pressed pictures sit one pixel lower and to the right, as if pushed in.
        if (state == ButtonState::Pressed) p.translate(SCALE, SCALE);
        Paint(p, art, state, QSizeF(size * SCALE));
    }
    QImage picture = Backdrop(art.placement, size);
    {
        QPainter p(&picture);
        p.drawImage(0, 0, big.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    // The patch under the face is opaque, so dropping to 24 bits loses no transparency.
    return picture.convertToFormat(QImage::Format_RGB888);
}
