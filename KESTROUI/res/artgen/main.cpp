// Makes every picture and sound of the program from code, so the art is reproducible:
//   vomicam_artgen <output folder>            the installation's art (bitmaps/, icons/, VKS/), also the
//                                             icon as a Windows icon file and the Windows installer's
//                                             side picture (installer/)
//   vomicam_artgen --contact-sheet <file.png> one sheet showing every picture
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <vector>

#include "Buttons.h"
#include "Pictures.h"
#include "Skin.h"
#include "Waves.h"

namespace {

struct Picture {
    QString name;
    QImage image;
};

std::vector<Picture> Everything() {
    std::vector<Picture> all;
    for (const BackgroundArt& art : AllBackgrounds())
        all.push_back({QString::number(art.id), RenderBackground(art)});
    for (const ButtonArt& art : AllButtons()) {
        all.push_back({QString::number(art.normal), RenderButton(art, ButtonState::Normal)});
        all.push_back({QString::number(art.hover), RenderButton(art, ButtonState::Hover)});
        all.push_back({QString::number(art.pressed), RenderButton(art, ButtonState::Pressed)});
    }
    for (int page = 1; page <= 5; ++page)
        all.push_back({QStringLiteral("DIRECT/%1.jpg").arg(page), RenderGuidePage(page)});
    all.push_back({QStringLiteral("placeholder"), RenderPlaceholder()});
    all.push_back({QStringLiteral("icon 128"), RenderIcon()});
    all.push_back({QStringLiteral("installer"), RenderInstallerSide()});
    return all;
}

// Creates any missing folders on the way to path first. A quality of -1 asks Qt for the format's
// default.
bool Save(const QImage& image, const QString& path, const char* format, int quality = -1) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (image.save(path, format, quality)) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// Unlike Save this creates no folder, so the target's folder must already exist. A short write
// counts as a failure, because the count must match the whole array.
bool SaveBytes(const QByteArray& bytes, const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// The icon as a Windows icon file: PNG images of the sizes the shell and the taskbar use.
QByteArray IconFile(const QImage& icon) {
    const int sizes[] = {16, 32, 48, 256};
    std::vector<QByteArray> images;
    for (int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(&buffer, "PNG");
        images.push_back(png);
    }
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The six-byte header: a reserved zero, type 1 for an icon, and the image count. QDataStream
    // defaults to big-endian, so the byte order is set first.
    out << quint16(0) << quint16(1) << quint16(images.size());
    // Image data starts after the header and one 16-byte entry per image: 6 + 16 * 4 = 70. If the
    // first image has 500 bytes, the second starts at 570.
    quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A side takes one byte, which can't hold 256; the format writes 0 for it.
        const quint8 side = sizes[i] >= 256 ? 0 : static_cast<quint8>(sizes[i]);
        out << side << side << quint8(0) << quint8(0) << quint16(1) << quint16(32)
            << quint32(images[i].size()) << offset;
        offset += static_cast<quint32>(images[i].size());
    }
    // Raw writes keep the data where the offsets say; streaming a QByteArray with << would put a
    // length before each image.
    for (const QByteArray& png : images) out.writeRawData(png.constData(), static_cast<int>(png.size()));
    return file;
}

bool WriteInstallationArt(const QString& out) {
    bool ok = true;
    for (const BackgroundArt& art : AllBackgrounds())
        ok &= Save(RenderBackground(art), QStringLiteral("%1/bitmaps/%2.png").arg(out).arg(art.id), "PNG");
    for (const ButtonArt& art : AllButtons()) {
        ok &= Save(RenderButton(art, ButtonState::Normal), QStringLiteral("%1/bitmaps/%2.png").arg(out).arg(art.normal), "PNG");
        ok &= Save(RenderButton(art, ButtonState::Pressed), QStringLiteral("%1/bitmaps/%2.png").arg(out).arg(art.pressed), "PNG");
        ok &= Save(RenderButton(art, ButtonState::Hover), QStringLiteral("%1/bitmaps/%2.png").arg(out).arg(art.hover), "PNG");
    }
    ok &= Save(RenderIcon(), QStringLiteral("%1/icons/128.png").arg(out), "PNG");
    ok &= SaveBytes(IconFile(RenderIcon()), QStringLiteral("%1/icons/vomicam.ico").arg(out));
    ok &= Save(RenderInstallerSide(), QStringLiteral("%1/installer/side.bmp").arg(out), "BMP");
    for (int page = 1; page <= 5; ++page)
        ok &= Save(RenderGuidePage(page), QStringLiteral("%1/VKS/DIRECT/%2.jpg").arg(out).arg(page), "JPG", 92);
    ok &= Save(RenderPlaceholder(), QStringLiteral("%1/VKS/75E5C56575CACA06.VKS").arg(out), "PNG");
    ok &= SaveBytes(ReminderSound(), QStringLiteral("%1/VKS/B179E433BE77EB3D.VKS").arg(out));
    ok &= SaveBytes(MarkSound(), QStringLiteral("%1/VKS/B007ADF95506BE46.VKS").arg(out));
    return ok;
}

bool WriteContactSheet(const QString& file) {
    const std::vector<Picture> all = Everything();
    constexpr int WIDTH = 1240, GAP = 14, LABEL = 18;
    // Lay the pictures out in rows, left to right, wrapping at the sheet's width.
    struct Placed { const Picture* picture; QPoint at; };
    std::vector<Placed> placed;
    int x = GAP, y = GAP + 40, rowHeight = 0;
    for (const Picture& picture : all) {
        const QSize size = picture.image.size();
        // A row ends where the next picture would pass 1240 - 14 = 1226: at x = 1000 a width of
        // 226 still fits and 227 wraps.
        if (x + size.width() > WIDTH - GAP) {
            x = GAP;
            y += rowHeight + LABEL + GAP;
            rowHeight = 0;
        }
        // The pointers stay valid because all isn't changed after this.
        placed.push_back({&picture, QPoint(x, y)});
        // At least 72 pixels are reserved, which leaves narrow pictures room for a label; a width
        // of 20 moves x by 86.
        x += std::max(size.width(), 72) + GAP;
        rowHeight = std::max(rowHeight, size.height());
    }
    // The last row never reaches the wrap branch, so its height is added here.
    QImage sheet(WIDTH, y + rowHeight + LABEL + GAP, QImage::Format_RGB32);
    sheet.fill(QColor(0x0c, 0x0e, 0x12));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(skin::Font(20, true));
    p.setPen(skin::TEXT);
    p.drawText(QPoint(GAP, 30), QStringLiteral("Vomicam art: every picture the program ships"));
    p.setFont(skin::Font(11));
    for (const Placed& item : placed) {
        p.drawImage(item.at, item.picture->image);
        p.setPen(skin::TEXT_DIM);
        const QSize size = item.picture->image.size();
        p.drawText(QPoint(item.at.x(), item.at.y() + size.height() + 13),
                   QStringLiteral("%1  %2×%3").arg(item.picture->name).arg(size.width()).arg(size.height()));
    }
    p.end();
    return Save(sheet, file, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before QGuiApplication, which picks its platform plugin when constructed.
    // Offscreen needs no display, and a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // args[0] is the program itself, so three entries mean the flag and one file.
    if (args.size() == 3 && args[1] == QStringLiteral("--contact-sheet")) return WriteContactSheet(args[2]) ? 0 : 1;
    if (args.size() == 2) return WriteInstallationArt(args[1]) ? 0 : 1;
    std::fprintf(stderr, "usage: vomicam_artgen <output folder> | --contact-sheet <file.png>\n");
    return 2;
}
