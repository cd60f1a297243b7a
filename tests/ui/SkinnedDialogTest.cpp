/*
 * Builds SkinProbe dialogs from different skin options, drives them with QTest input, and checks
 * hit testing, dragging, painting, label colours, tooltips and closing. The first option picks the
 * background picture, the second lets the surface drag the dialog, and the third makes plain
 * labels grey and transparent. A dialog must be created before its controls are fetched or
 * attached, and shown before the mouse is used on it.
 */
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include "KESTROUI/ui/CRozBitmapButton.h"
#include "tests/support/ScriptedMessageBox.h"
#include "SkinProbe.h"

namespace {

struct SkinnedDialogTest : ::testing::Test {
    ScriptedMessageBox boxes;
};

TEST_F(SkinnedDialogTest, TheDragHitTestAnswersCaptionWhereTheDefaultOneAnswersClient) {
    SkinProbe draggable({168, true, false}, boxes);
    SkinProbe settingsLike({189, false, false}, boxes);
    // The point misses all three template controls. PLAIN, the nearest, ends near x 150 and y 114
    // in pixels, so only the drag option decides the answer.
    const ui::Point freeSpot{200, 150};
    EXPECT_EQ(draggable.OnNcHitTest(freeSpot), ui::HitArea::Caption);
    EXPECT_EQ(settingsLike.OnNcHitTest(freeSpot), ui::HitArea::Client);
}

TEST_F(SkinnedDialogTest, PressingAndDraggingTheSurfaceMovesOnlyADraggableDialog) {
    // The drag runs from (200, 150) to (230, 170), so a draggable dialog has to move by exactly
    // (30, 20).
    const struct { bool drag; QPoint moved; } cases[] = {{true, {30, 20}}, {false, {0, 0}}};
    for (const auto& c : cases) {
        SkinProbe dialog({168, c.drag, false}, boxes);
        dialog.Create();
        dialog.move(100, 100);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Read after exposure, because a window manager may place the window somewhere other than
        // (100, 100).
        const QPoint start = dialog.pos();
        QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(200, 150));
        QTest::mouseMove(&dialog, QPoint(230, 170));
        QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(230, 170));
        EXPECT_EQ(dialog.pos() - start, c.moved) << "drag " << c.drag;
    }
}

TEST_F(SkinnedDialogTest, TheBackgroundIsStretchedOverTheClientArea) {
    SkinProbe dialog({190, true, false}, boxes);  // a 587 x 380 picture on a 365 x 271 dialog
    dialog.Create();
    // A grab renders child widgets too, so a control left visible would cover part of the picture.
    for (int id : {SkinProbe::ACCOUNT, SkinProbe::CLOSE, SkinProbe::PLAIN}) dialog.GetDlgItem(id)->hide();
    const QImage shot = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage expected(dialog.size(), QImage::Format_RGB32);
    QPainter painter(&expected);
    // Shrinking 587 x 380 to 365 x 271 blends pixels. Without the hint the reference would sample
    // single pixels and differ from the dialog's smooth scaling.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap picture(QStringLiteral(":/bitmaps/190.png"));
    painter.drawPixmap(expected.rect(), picture, picture.rect());
    painter.end();
    EXPECT_EQ(shot, expected);
}

TEST_F(SkinnedDialogTest, PlainLabelsAreGreyAndTransparentOnlyWhereTheDialogAsks) {
    SkinProbe grey({192, true, true}, boxes);
    SkinProbe plain({191, true, false}, boxes);
    grey.Create();
    plain.Create();
    auto* greyLabel = grey.Item<QLabel>(SkinProbe::PLAIN);
    auto* plainLabel = plain.Item<QLabel>(SkinProbe::PLAIN);
    EXPECT_FALSE(greyLabel->autoFillBackground());
    EXPECT_EQ(greyLabel->palette().color(QPalette::WindowText), QColor(0x82, 0x82, 0x82));
    EXPECT_TRUE(plainLabel->autoFillBackground());
}

TEST_F(SkinnedDialogTest, TooltipsWaitHalfASecondAndUseTheSkinsColours) {
    SkinProbe dialog({168, true, false}, boxes);
    dialog.Create();
    auto* close = dialog.Attach<CRozBitmapButton>(SkinProbe::CLOSE);
    close->LoadBitmaps(172, 182, 173);
    close->SizeToContent();
    dialog.SetupToolTips({{SkinProbe::CLOSE, u"关闭"}});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    const ui::ToolTipCtrl* tips = dialog.ToolTips();
    EXPECT_EQ(tips->InitialDelay(), 500);
    EXPECT_EQ(tips->TextColour(), QColor(128, 100, 255));
    EXPECT_EQ(tips->BackgroundColour(), QColor(Qt::white));
    QTest::mouseMove(close, QPoint(5, 5));
    EXPECT_EQ(tips->Pending(), close) << "the relayed move starts the delay";
    // No 500 ms have passed yet, so the tip is pending for the button but not on screen.
    EXPECT_EQ(tips->Showing(), nullptr);
    QTest::mousePress(close, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(tips->Pending(), nullptr) << "a click cancels the tip";
}

TEST_F(SkinnedDialogTest, CloseAndBackButtonsEndWithCancel) {
    SkinProbe dialog({191, true, false}, boxes);
    dialog.Create();
    dialog.MapCancel(SkinProbe::CLOSE);
    dialog.show();
    QTest::mouseClick(dialog.GetDlgItem(SkinProbe::CLOSE), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), ui::IDCANCEL);
}

}  // namespace
