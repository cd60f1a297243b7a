#include "Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "Glyphs.h"
#include "Skin.h"

namespace {

// The height of the header rule, except on background 249, which uses 30. MainWindow draws its own
// rule at this height because it gets no Header.
constexpr int HEADER = 40;

QImage Canvas(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(skin::SURFACE);
    return image;
}

void Panel(QPainter& p, const QRectF& box) {
    p.setPen(QPen(skin::PANEL_EDGE, 1));
    p.setBrush(skin::PANEL);
    // The half pixel inset centres the 1 pixel outline on a pixel row; on whole coordinates
    // antialiasing would smear it over two rows.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

void Header(QPainter& p, int width, const QString& title, int height) {
    p.setPen(QPen(skin::DIVIDER, 1));
    p.drawLine(QPointF(12, height + 0.5), QPointF(width - 12, height + 0.5));
    // A short accent under the title marks the window's name.
    if (title.isEmpty()) return;
    p.setFont(skin::Font(16, true));
    p.setPen(skin::TEXT);
    const QRectF band(0, 0, width, height);
    p.drawText(band, Qt::AlignCenter, title);
    // Measured after the font is set, so the bar is exactly as wide as the title. A 60 pixel title
    // in a 370 pixel window gives a bar from 155 to 215, resting on the rule.
    const double w = p.fontMetrics().horizontalAdvance(title);
    p.setPen(Qt::NoPen);
    p.setBrush(skin::ACCENT);
    p.drawRoundedRect(QRectF(width / 2.0 - w / 2, height - 3, w, 3), 1.5, 1.5);
}

// The colour is taken by value because its alpha is changed here. It fades from 60 of 255 at the
// centre to 0 at the radius, so the circle shows no rim, and keeping the same hue at both ends
// avoids a tint in between.
void Glow(QPainter& p, QPointF centre, double radius, QColor colour) {
    QRadialGradient glow(centre, radius);
    colour.setAlpha(60);
    glow.setColorAt(0, colour);
    colour.setAlpha(0);
    glow.setColorAt(1, colour);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, radius, radius);
}

void Wordmark(QPainter& p, QRectF box, int pixelSize) {
    p.setFont(skin::Font(pixelSize, true));
    const QString vomi = QStringLiteral("Vomi");
    const QString cam = QStringLiteral("cam");
    const QFontMetricsF metrics(p.font());
    // The joined word is measured so that both parts are centred as one, though they are drawn
    // separately for their two colours.
    const double total = metrics.horizontalAdvance(vomi + cam);
    const double left = box.center().x() - total / 2;
    // Centres the span from ascent to descent: with 36 and 8 the baseline lies 14 below the
    // centre, so the text reaches 22 above and 22 below it.
    const double baseline = box.center().y() + metrics.ascent() / 2 - metrics.descent() / 2;
    p.setPen(skin::TEXT);
    p.drawText(QPointF(left, baseline), vomi);
    p.setPen(skin::ACCENT);
    p.drawText(QPointF(left + metrics.horizontalAdvance(vomi), baseline), cam);
}

void MainWindow(QPainter& p, QSize size) {
    Glow(p, QPointF(size.width() / 2.0, 95), 150, skin::ACCENT);
    p.setPen(QPen(skin::DIVIDER, 1));
    p.drawLine(QPointF(12, HEADER + 0.5), QPointF(size.width() - 12, HEADER + 0.5));
    Wordmark(p, QRectF(0, 60, size.width(), 50), 38);
    p.setFont(skin::Font(13));
    p.setPen(skin::TEXT_DIM);
    // The version label sits below right of the tagline.
    p.drawText(QRectF(0, 102, size.width(), 20), Qt::AlignCenter, QStringLiteral("精彩时刻  一键留存"));
    p.setPen(QPen(skin::DIVIDER, 1));
    p.drawLine(QPointF(40, 172.5), QPointF(size.width() - 40, 172.5));
}

// The panels are fixed for the 587 x 380 background and ignore the size argument, so a new size in
// AllBackgrounds needs new rectangles here.
void ClipLibrary(QPainter& p, QSize) {
    Panel(p, QRectF(6, 80, 155, 246));
    Panel(p, QRectF(169, 80, 411, 240));
}

// The picture area brings its own frame, as a list box does: no panel under it, or it would
// show a second frame just outside the first.
void Guide(QPainter& p, QSize size) { Glow(p, QPointF(size.width() / 2.0, size.height() / 2.0), 300, skin::COOL); }

void Form(QPainter& p, QSize size) {
    // Centred on the bottom edge, so only the upper half of the glow falls inside the picture.
    Glow(p, QPointF(size.width() / 2.0, size.height()), 220, skin::COOL);
    // Leaves 16 pixels below the header rule and 20 at the bottom: with a height of 273 the panel
    // runs from 56 to 253.
    Panel(p, QRectF(20, 56, size.width() - 40, size.height() - 76));
}

// A frame of a stylised game scene used on the guide pages and the placeholder.
void GameScene(QPainter& p, const QRectF& box, int seed) {
    QLinearGradient sky(box.topLeft(), box.bottomLeft());
    sky.setColorAt(0, QColor(0x1c, 0x2b, 0x3f));
    sky.setColorAt(1, QColor(0x12, 0x33, 0x2a));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(box, 8, 8);
    p.save();
    // Keeps the hills, figures and glow inside the scene, which matters when several scenes sit
    // side by side.
    p.setClipRect(box);
    QPainterPath hills;
    hills.moveTo(box.bottomLeft());
    for (int i = 0; i <= 8; ++i) {
        const double x = box.left() + box.width() * i / 8.0;
        // The remainder is 0 to 4, so the ridge lies 25 to 37 percent up the box. With seed 2 the
        // first point has remainder 1 and lies at 28 percent. No random source is used, so a seed
        // gives the same scene on each run, and seeds 5 apart give the same ridge.
        const double y = box.bottom() - box.height() * (0.25 + 0.12 * ((i * 7 + seed * 3) % 5) / 4.0);
        hills.lineTo(x, y);
    }
    hills.lineTo(box.bottomRight());
    hills.closeSubpath();
    p.setBrush(QColor(0x1d, 0x4a, 0x3a));
    p.drawPath(hills);
    // Two champions and a spark between them: the moment worth keeping.
    const QPointF a(box.left() + box.width() * 0.35, box.bottom() - box.height() * 0.35);
    const QPointF b(box.left() + box.width() * 0.62, box.bottom() - box.height() * 0.4);
    p.setBrush(skin::COOL);
    p.drawEllipse(a, box.height() * 0.06, box.height() * 0.06);
    p.setBrush(skin::DANGER);
    p.drawEllipse(b, box.height() * 0.06, box.height() * 0.06);
    Glow(p, (a + b) / 2, box.height() * 0.3, QColor(0xff, 0xd4, 0x5a));
    // Drops the clip, or whatever the caller draws next would be cut to this box.
    p.restore();
}

void RecDot(QPainter& p, QPointF at, double r) {
    p.setPen(Qt::NoPen);
    p.setBrush(skin::ACCENT);
    p.drawEllipse(at, r, r);
}

void Caption(QPainter& p, const QRectF& box, const QString& title, const QString& text) {
    p.setFont(skin::Font(22, true));
    p.setPen(skin::TEXT);
    p.drawText(QRectF(box.left(), box.top(), box.width(), 32), Qt::AlignLeft | Qt::AlignVCenter, title);
    p.setFont(skin::Font(14));
    p.setPen(skin::TEXT_DIM);
    // Starts 4 pixels below the 32 pixel title band and wraps in what is left: 60 pixels for a box
    // 96 high.
    p.drawText(QRectF(box.left(), box.top() + 36, box.width(), box.height() - 36),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}

// Positions are taken from the box, so the illustration moves with it. Page 5 is handled by the
// default case.
void GuideIllustration(QPainter& p, int page, const QRectF& box) {
    switch (page) {
    case 1: {
        Wordmark(p, QRectF(box.left(), box.top() + 30, box.width(), 60), 44);
        RecDot(p, QPointF(box.center().x(), box.top() + 120), 14);
        break;
    }
    case 2: {
        GameScene(p, box, page);
        p.setFont(skin::Font(13, true));
        RecDot(p, box.topLeft() + QPointF(18, 18), 6);
        p.setPen(skin::TEXT);
        p.drawText(box.topLeft() + QPointF(30, 23), QStringLiteral("REC"));
        break;
    }
    case 3: {
        GameScene(p, box, page);
        const QRectF key(box.right() - 120, box.bottom() - 62, 100, 44);
        p.setPen(QPen(skin::TEXT, 2));
        p.setBrush(QColor(0x22, 0x26, 0x30, 220));
        p.drawRoundedRect(key, 8, 8);
        p.setFont(skin::Font(16, true));
        // Uses the pen set for the key's outline, so the label has the same colour.
        p.drawText(key, Qt::AlignCenter, QStringLiteral("快捷键"));
        break;
    }
    case 4: {
        for (int i = 0; i < 3; ++i) {
            // Three equal columns with 12 pixels after each clip: in the 332 pixel box they start
            // at 38, 142 and 246 and are 92 wide.
            const QRectF clip(box.left() + 10 + i * (box.width() - 20) / 3.0, box.top() + 30,
                              (box.width() - 20) / 3.0 - 12, 100);
            GameScene(p, clip, i + 4);
            p.setFont(skin::Font(12));
            p.setPen(skin::TEXT);
            p.drawText(clip.adjusted(6, 0, 0, -6), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("00:28"));
        }
        break;
    }
    default: {
        const QRectF phone(box.center().x() - 45, box.top() + 6, 90, 150);
        p.setPen(QPen(skin::GLYPH, 3));
        p.setBrush(skin::PANEL);
        p.drawRoundedRect(phone, 12, 12);
        // The insets leave a 74 x 90 screen inside the 90 x 150 phone, with the deeper margin
        // below.
        GameScene(p, phone.adjusted(8, 20, -8, -40), 9);
        DrawGlyph(p, Glyph::Upload, QRectF(phone.right() + 20, phone.top() + 40, 60, 60), skin::ACCENT);
        break;
    }
    }
}

}  // namespace

const std::vector<BackgroundArt>& AllBackgrounds() {
    // Ids and sizes must agree with BitmapCatalogue, and Backdrop in Buttons.cpp finds its
    // background by these ids.
    static const std::vector<BackgroundArt> backgrounds = {
        {168, {370, 273}, {}},
        {189, {370, 273}, QStringLiteral("设置")},
        {190, {587, 380}, QStringLiteral("上传Vomi")},
        {191, {370, 273}, QStringLiteral("登录")},
        {192, {370, 273}, QStringLiteral("关于Vomicam")},
        {249, {587, 380}, QStringLiteral("新手指南")},
    };
    return backgrounds;
}

QImage RenderBackground(const BackgroundArt& art) {
    QImage image = Canvas(art.size);
    {
        // The scope ends the painter before the image is converted.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        switch (art.id) {
        case 168: MainWindow(p, art.size); break;
        case 190: ClipLibrary(p, art.size); break;
        case 249: Guide(p, art.size); break;
        // Backgrounds 189, 191 and 192 share this layout and differ only in their title.
        default: Form(p, art.size); break;
        }
        // The guide's picture area starts high, so its header is shallower.
        if (art.id != 168) Header(p, art.size.width(), art.title, art.id == 249 ? 30 : HEADER);
    }
    return image.convertToFormat(QImage::Format_RGB888);
}

// The page must be 1 to 5: it indexes both text tables as page - 1 without a check.
QImage RenderGuidePage(int page) {
    static const QString titles[] = {
        QStringLiteral("欢迎使用Vomicam"), QStringLiteral("开始游戏，自动录制"), QStringLiteral("标记精彩时刻"),
        QStringLiteral("自动生成Vomi"), QStringLiteral("上传并在手机上发布")};
    static const QString texts[] = {
        QStringLiteral("把对局中的高光操作变成可以分享的短片，只需要一个按键。"),
        QStringLiteral("保持Vomicam运行。游戏开始一分钟后，录制会自动开始。"),
        QStringLiteral("打出精彩操作后，按下开始按钮或你的快捷键，就会记下这一刻。"),
        QStringLiteral("对局结束后，每个标记都会剪出一段约28秒的Vomi和一张预览图。"),
        QStringLiteral("在Vomi列表中预览、上传，然后打开手机应用发布给好友。")};
    QImage image(474, 308, QImage::Format_RGB32);
    image.fill(skin::PANEL);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The step number, large and faint, anchors each page in a column of its own that no
    // illustration covers.
    p.setFont(skin::Font(120, true));
    p.setPen(QColor(0x2a, 0x2f, 0x3a));
    // The column starts at 360, exactly where the illustration box ends (28 + 332).
    p.drawText(QRectF(360, -10, 106, 150), Qt::AlignRight | Qt::AlignTop, QString::number(page));
    GuideIllustration(p, page, QRectF(28, 24, 332, 170));
    Caption(p, QRectF(28, 206, 418, 96), titles[page - 1], texts[page - 1]);
    // Five dots show where the reader is.
    for (int i = 1; i <= 5; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(i == page ? skin::ACCENT : skin::PANEL_EDGE);
        // The dots are 20 pixels apart around the middle of the 474 pixel page, with centres from
        // 197 to 277.
        p.drawEllipse(QPointF(237 - 40 + (i - 1) * 20, 294), 4, 4);
    }
    return image;
}

QImage RenderPlaceholder() {
    QImage image(400, 225, QImage::Format_RGB32);
    image.fill(skin::PANEL);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(skin::PANEL_EDGE, 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(12, 12, 376, 201), 10, 10);
    QPainterPath play;
    // The triangle's centre of mass, near x = 199, is what sits at the middle of the 400 pixel
    // picture; centring its outline instead would make it look shifted to the left.
    play.moveTo(186, 72);
    play.lineTo(186, 118);
    play.lineTo(224, 95);
    play.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(skin::GLYPH);
    p.drawPath(play);
    p.setFont(skin::Font(15));
    p.setPen(skin::TEXT_DIM);
    p.drawText(QRectF(0, 138, 400, 24), Qt::AlignCenter, QStringLiteral("选择一个Vomi进行预览"));
    return image;
}

QImage RenderIcon() {
    constexpr int SIZE = 256;
    QImage image(SIZE, SIZE, QImage::Format_ARGB32_Premultiplied);
    // Leaves the 8 pixel margin and the area outside the rounded corners transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, SIZE);
    fill.setColorAt(0, QColor(0x2a, 0x2f, 0x3b));
    fill.setColorAt(1, skin::SURFACE);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 52, 52);
    QPainterPath v;
    v.moveTo(60, 68);
    v.lineTo(128, 196);
    v.lineTo(196, 68);
    p.setPen(QPen(skin::TEXT, 30, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The path is open, but a brush would still fill it as if closed and turn the V into a solid
    // triangle.
    p.setBrush(Qt::NoBrush);
    p.drawPath(v);
    // Drawn after the V so that it covers the end of the right arm: its radius of 24 exceeds the
    // stroke's half width of 15.
    RecDot(p, QPointF(196, 68), 24);
    return image;
}

QImage RenderInstallerSide() {
    const QSize size(164, 314);
    QImage image = Canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    Glow(p, QPointF(size.width() / 2.0, 110), 120, skin::ACCENT);
    p.drawImage(QRectF(42, 62, 80, 80), RenderIcon());
    Wordmark(p, QRectF(0, 160, size.width(), 40), 28);
    p.setFont(skin::Font(12));
    p.setPen(skin::TEXT_DIM);
    p.drawText(QRectF(0, 198, size.width(), 20), Qt::AlignCenter, QStringLiteral("精彩时刻  一键留存"));
    p.end();
    return image.convertToFormat(QImage::Format_RGB888);
}
