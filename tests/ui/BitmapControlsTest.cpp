/*
 * Tests the skinned button and the transparent label at two levels. The pure functions that choose
 * a picture or turn a style into text flags are checked by tables of cases. The widgets themselves
 * are driven with simulated mouse events or grabbed as images and compared pixel by pixel, with a
 * second dialog supplying the reference picture.
 */
#include <QTest>

#include <gtest/gtest.h>

#include "KESTROUI/ui/CRozBitmapButton.h"
#include "KESTROUI/ui/CTranspStatic.h"
#include "tests/support/ScriptedMessageBox.h"
#include "SkinProbe.h"
#include "platform/dialogs/DialogTemplate.h"

namespace {

TEST(CRozBitmapButton, ChoosesItsPictureByState) {
    struct Case {
        const char* name;
        BitmapButtonState state;
        BitmapChoice expected;
    };
    // The starting point of the cases: not pressed, hovered or disabled, and all pictures loaded.
    const BitmapButtonState all{false, false, false, true, true, true, true};
    // Changes a copy, so no case affects the next.
    auto with = [&](auto change) { BitmapButtonState s = all; change(s); return s; };
    // The cases fix an order of precedence: disabled beats hover, and pressed beats hover. A
    // missing picture falls back to the next that applies, so pressed without its picture shows
    // hover under the mouse and normal elsewhere.
    const Case cases[] = {
        {"idle", all, BitmapChoice::Normal},
        {"pressed", with([](auto& s) { s.selected = true; }), BitmapChoice::Pressed},
        {"pressed while hovering", with([](auto& s) { s.selected = s.hover = true; }), BitmapChoice::Pressed},
        {"hover", with([](auto& s) { s.hover = true; }), BitmapChoice::Hover},
        {"disabled", with([](auto& s) { s.disabled = true; }), BitmapChoice::Disabled},
        {"disabled under the mouse", with([](auto& s) { s.disabled = s.hover = true; }), BitmapChoice::Disabled},
        {"no disabled picture", with([](auto& s) { s.disabled = true; s.hasDisabled = false; }), BitmapChoice::Normal},
        {"missing pressed picture shows normal",
         with([](auto& s) { s.selected = true; s.hasPressed = false; }), BitmapChoice::Normal},
        {"missing pressed picture while hovering shows hover",
         with([](auto& s) { s.selected = s.hover = true; s.hasPressed = false; }), BitmapChoice::Hover},
        {"no hover picture", with([](auto& s) { s.hover = true; s.hasHover = false; }), BitmapChoice::Normal},
        {"nothing loaded", BitmapButtonState{}, BitmapChoice::None},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseBitmap(c.state), c.expected) << c.name;
}

TEST(CRozBitmapButton, TheUpdateButtonShowsItsHoverPictureWhenDisabled) {
    CRozBitmapButton button;
    // 228 serves as both the hover and the disabled picture. The choice must still be Disabled, so
    // the state and the picture number are checked separately.
    ASSERT_TRUE(button.LoadBitmaps(227, 229, 228, 228));
    button.SizeToContent();
    EXPECT_EQ(button.size(), QSize(240, 44));
    button.setEnabled(false);
    EXPECT_EQ(button.CurrentChoice(), BitmapChoice::Disabled);
    EXPECT_EQ(button.CurrentBitmap(), 228);
}

TEST(CRozBitmapButton, HoverRequestsLeaveTrackingOnceAndPressedWinsUntilRelease) {
    QWidget parent;
    parent.resize(200, 100);
    // Owned by the parent widget, which deletes it.
    auto* button = new CRozBitmapButton(&parent);
    ASSERT_TRUE(button->LoadBitmaps(172, 182, 173));
    button->SizeToContent();
    button->move(50, 30);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    // Three moves inside the button count as one entry, so leave tracking is requested once.
    QTest::mouseMove(button, QPoint(5, 5));
    QTest::mouseMove(button, QPoint(10, 10));
    QTest::mouseMove(button, QPoint(12, 14));
    EXPECT_EQ(button->LeaveTrackingRequests(), 1);
    EXPECT_EQ(button->CurrentChoice(), BitmapChoice::Hover);

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(12, 14));
    EXPECT_EQ(button->CurrentChoice(), BitmapChoice::Pressed);
    // Released over the button, so it falls back to hover rather than normal.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(12, 14));
    EXPECT_EQ(button->CurrentChoice(), BitmapChoice::Hover);

    // A point on the parent outside the button: leaving has to clear the hover flag, or the next
    // entry would not request tracking again.
    QTest::mouseMove(&parent, QPoint(180, 90));
    EXPECT_FALSE(button->HoverFlag());
    EXPECT_EQ(button->CurrentChoice(), BitmapChoice::Normal);
    QTest::mouseMove(button, QPoint(5, 5));
    EXPECT_EQ(button->LeaveTrackingRequests(), 2) << "a new entry asks again";
}

TEST(CTranspStatic, TextFlagsFollowTheLabelStyle) {
    using namespace ui;
    struct Case {
        const char* name;
        std::uint32_t style;
        Align horizontal;
        bool wordBreak;
        Elide elide;
    };
    // The last rows give a flag with no alignment and expect left. Each of these flags also turns
    // off the wrapping that plain SS_LEFT has, and a path is shortened in the middle where the
    // others lose their end.
    const Case cases[] = {
        {"left wraps", SS_LEFT, Align::Left, true, Elide::None},
        {"centre wraps", SS_CENTER, Align::Centre, true, Elide::None},
        {"right", SS_RIGHT, Align::Right, true, Elide::None},
        {"simple never wraps", SS_SIMPLE, Align::Left, false, Elide::None},
        {"left no word wrap", SS_LEFTNOWORDWRAP, Align::Left, false, Elide::None},
        {"centre image is one line", SS_CENTERIMAGE, Align::Left, false, Elide::None},
        {"end ellipsis", SS_ENDELLIPSIS, Align::Left, false, Elide::End},
        {"path ellipsis", SS_PATHELLIPSIS, Align::Left, false, Elide::Middle},
        {"word ellipsis", SS_WORDELLIPSIS, Align::Left, false, Elide::End},
    };
    for (const Case& c : cases) {
        const TextFormat flags = TextFlagsOf(c.style);
        EXPECT_EQ(flags.horizontal, c.horizontal) << c.name;
        EXPECT_EQ(flags.wordBreak, c.wordBreak) << c.name;
        EXPECT_EQ(flags.elide, c.elide) << c.name;
    }
    EXPECT_TRUE(TextFlagsOf(SS_CENTERIMAGE).singleLineCentred);
    EXPECT_TRUE(TextFlagsOf(SS_NOPREFIX).noPrefix);
}

struct LabelFixture : ::testing::Test {
    ScriptedMessageBox boxes;
    QImage Grab(SkinProbe& dialog) {
        // One common pixel format, so that images compare by their visible colours.
        return dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(LabelFixture, SettingTheTextTwiceLeavesNoTraceOfTheFirst) {
    SkinProbe twice({168, true, false}, boxes);
    twice.Create();
    auto* label = twice.Attach<CTranspStatic>(SkinProbe::ACCOUNT, 2);
    label->SetWindowText(u"这是一段很长的旧文字");
    // Taken while the long text shows. The comparison with it below proves that the second text
    // changed the picture; without that, a label that never redraws would be harder to tell from a
    // correct one.
    const QImage withOld = Grab(twice);
    label->SetWindowText(u"张三");

    // The reference: an identical dialog that has only ever shown the second text. Any remains of
    // the longer one would make the two images differ.
    SkinProbe once({168, true, false}, boxes);
    once.Create();
    once.Attach<CTranspStatic>(SkinProbe::ACCOUNT, 2)->SetWindowText(u"张三");
    EXPECT_NE(Grab(twice), withOld);
    EXPECT_EQ(Grab(twice), Grab(once));
}

int BrightestChannel(const QImage& image, const QRect& area) {
    int brightest = 0;
    // QRect's bottom and right are the last row and column inside it, hence the inclusive bounds.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            brightest = std::max({brightest, c.red(), c.green(), c.blue()});
        }
    return brightest;
}

TEST_F(LabelFixture, GreyAndWhiteModesDrawOnlyTextOverTheBackground) {
    SkinProbe bare({168, true, false}, boxes);
    bare.Create();
    // Hidden rather than moved, so its geometry still names the area to compare while the
    // background shows bare.
    bare.GetDlgItem(SkinProbe::ACCOUNT)->hide();
    const QImage background = Grab(bare);
    const QRect area = bare.GetDlgItem(SkinProbe::ACCOUNT)->geometry();

    // The text's expected brightest channel for each mode. With the tolerance of 8, mode 1 accepts
    // 122 to 138 and mode 2 at least 247. The maximum covers the background too, so in mode 1 the
    // background within the area must not be brighter than the text.
    const struct { int mode; int brightest; } cases[] = {{1, 0x82}, {2, 0xFF}};
    for (const auto& c : cases) {
        SkinProbe dialog({168, true, false}, boxes);
        dialog.Create();
        dialog.Attach<CTranspStatic>(SkinProbe::ACCOUNT, c.mode);
        const QImage shot = Grab(dialog);
        EXPECT_NEAR(BrightestChannel(shot, area), c.brightest, 8) << "mode " << c.mode;
        // No box behind the text: the label's corner is the background itself.
        EXPECT_EQ(shot.pixel(area.bottomRight()), background.pixel(area.bottomRight())) << "mode " << c.mode;
    }
}

}  // namespace
