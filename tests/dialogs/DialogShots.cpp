/*
 * Turns a dialog into a picture file and then tests that picture control by control. ShootAndCheck
 * grabs the dialog once, saves the image where ScreenshotFolder says, and walks the direct
 * children. ShownText supplies the characters to look up in each control's font, and ColoursIn
 * counts the colours inside the control's rectangle.
 */
#include "DialogShots.h"

#include <QAbstractButton>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QSet>

#include <gtest/gtest.h>

#include "KESTROUI/ui/CRozBitmapButton.h"
#include "KESTROUI/ui/CTranspStatic.h"
#include "tests/support/TempInstallation.h"

namespace {

QString ScreenshotFolder() {
    const QByteArray chosen = qgetenv("VOMICAM_SCREENSHOT_DIR");
    // An empty variable counts as unset; used as a folder it would put the pictures at the root of
    // the file system.
    if (!chosen.isEmpty()) return QString::fromLocal8Bit(chosen);
    return QString::fromStdString((BuildDir() / "test-artifacts/app").string());
}

QString ShownText(const QWidget* control) {
    if (dynamic_cast<const CRozBitmapButton*>(control)) return {};  // drawn from pictures only
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    // For a password field this gives the mask characters, which are what the font has to draw.
    if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->displayText();
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (auto* label = dynamic_cast<const CTranspStatic*>(control)) return QString::fromStdU16String(label->WindowText());
    return {};
}

int ColoursIn(const QImage& image, const QRect& area) {
    QSet<QRgb> colours;
    // QRect's bottom and right lie inside the rectangle, hence <=. An empty rectangle runs no loop
    // and counts 0 colours.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

}  // namespace

void ShootAndCheck(QWidget& dialog, const QString& name) {
    const QImage shot = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(ScreenshotFolder());
    ASSERT_TRUE(shot.save(ScreenshotFolder() + QStringLiteral("/%1.png").arg(name))) << name.toStdString();
    for (QWidget* control : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isHidden()) continue;
        const QString text = ShownText(control);
        const QFontMetrics metrics(control->font());
        for (char32_t c : text.toUcs4())
            EXPECT_TRUE(metrics.inFontUcs4(c)) << name.toStdString() << ": no glyph for U+" << std::hex
                                               << static_cast<unsigned>(c);
        // An empty label draws nothing by design.
        const bool label = qobject_cast<const QLabel*>(control) || dynamic_cast<const CTranspStatic*>(control);
        if (label && text.isEmpty()) continue;
        const QRect area = control->geometry().intersected(shot.rect());
        // A fill with a border of one other colour gives 2 and still fails; a third colour is
        // needed.
        EXPECT_GT(ColoursIn(shot, area), 2) << name.toStdString() << ": control " << control->metaObject()->className()
                                            << " at " << area.x() << "," << area.y() << " is flat";
    }
}
