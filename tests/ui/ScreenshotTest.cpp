// Screenshots of this kit's dialogs, saved as test artefacts (or into docs/ through the
// vomicam_docs_pictures target) and checked for text the font cannot draw and for controls
// that came out flat.
#include <QAbstractButton>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QSet>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/FakeTimerHost.h"
#include "KESTROUI/ui/CConnectPC.h"
#include "KESTROUI/ui/CDirectDlg.h"
#include "KESTROUI/ui/CProgressDlg.h"
#include "KESTROUI/ui/CRozBitmapButton.h"
#include "KESTROUI/ui/CTranspStatic.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/TempInstallation.h"

namespace fs = std::filesystem;

namespace {

// A folder named in the environment wins; otherwise the pictures go below the build directory.
QString ScreenshotFolder() {
    const QByteArray chosen = qgetenv("VOMICAM_SCREENSHOT_DIR");
    if (!chosen.isEmpty()) return QString::fromLocal8Bit(chosen);
    return QString::fromStdString((BuildDir() / "test-artifacts/ui").string());
}

// An empty result skips the glyph check only. The bitmap button is tested first so that its
// undrawn text is not checked through one of the general cases below.
QString ShownText(const QWidget* control) {
    if (dynamic_cast<const CRozBitmapButton*>(control)) return {};  // drawn from pictures only
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (auto* label = dynamic_cast<const CTranspStatic*>(control)) return QString::fromStdU16String(label->WindowText());
    return {};
}

// QRect's bottom and right are the last pixels inside, so the loops include them. An empty area
// gives 0, which the caller reports as flat.
int ColoursIn(const QImage& image, const QRect& area) {
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

void ShootAndCheck(QWidget& dialog, const QString& name) {
    // RGB32 has no transparency, so pixels that look the same also count as one colour.
    const QImage shot = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(ScreenshotFolder());
    ASSERT_TRUE(shot.save(ScreenshotFolder() + QStringLiteral("/%1.png").arg(name))) << name.toStdString();
    // A control's geometry is relative to its parent, so it matches the picture only for direct
    // children.
    for (QWidget* control : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isHidden is true only for controls hidden explicitly. The dialogs here are created
        // without a call to show, so isVisible could wrongly skip everything.
        if (control->isHidden()) continue;
        const QString text = ShownText(control);
        const QFontMetrics metrics(control->font());
        for (char32_t c : text.toUcs4())
            EXPECT_TRUE(metrics.inFontUcs4(c)) << name.toStdString() << ": no glyph for U+" << std::hex
                                               << static_cast<unsigned>(c);
        const QRect area = control->geometry().intersected(shot.rect());
        // Two colours could be just a background and a plain fill or border, so a drawn control
        // must have at least three.
        EXPECT_GT(ColoursIn(shot, area), 2) << name.toStdString() << ": control " << control->metaObject()->className()
                                            << " at " << area.x() << "," << area.y() << " is flat";
    }
}

struct ScreenshotFixture : ::testing::Test {
    TempInstallation installation{TempInstallation::CurrentFolder::Keep};
    ScriptedMessageBox boxes;
    FakeTimerHost timers;
    // Copies the five guide pictures from the build tree. copy_file makes no directories, so the
    // installation must already contain VKS/DIRECT.
    void SetUp() override {
        for (int page = 1; page <= 5; ++page) {
            const std::string name = std::to_string(page) + ".jpg";
            fs::copy_file(BuildDir() / "KESTROUI/res/art/VKS/DIRECT" / name, installation.Root() / "VKS/DIRECT" / name);
        }
    }
};

TEST_F(ScreenshotFixture, Guide) {
    CDirectDlg guide(settings::Installation(installation.Root()), boxes, &timers);
    // Ticks reach the dialog only through this handler, and time passes only in Advance, so the
    // pictures do not depend on real timing.
    timers.OnTick([&](int id) { guide.DispatchTimer(id); });
    guide.Create();
    timers.Advance(100);
    ShootAndCheck(guide, QStringLiteral("guide-page1"));
    // Five steps lead from page 1 to 6. There are only five pictures, so the last step shows the
    // view after them, saved below as guide-enter.
    for (int page = 2; page <= 6; ++page) {
        guide.SendCommand(CDirectDlg::IDC_NEXT);
        timers.Advance(100);
        if (page == 3) ShootAndCheck(guide, QStringLiteral("guide-page3"));
    }
    ShootAndCheck(guide, QStringLiteral("guide-enter"));
}

TEST_F(ScreenshotFixture, Progress) {
    CProgressDlg progress(3, boxes, &timers);
    timers.OnTick([&](int id) { progress.DispatchTimer(id); });
    progress.Create();
    // The clock is not advanced, so this is the dialog's state before any tick.
    ShootAndCheck(progress, QStringLiteral("progress"));
}

TEST_F(ScreenshotFixture, ConnectDevice) {
    CConnectPC connect(boxes, &timers);
    connect.Create();
    ShootAndCheck(connect, QStringLiteral("connect-device"));
}

}  // namespace
