/*
 * Drives three small dialogs through their buttons, keys and timers and checks what they show and
 * the result they end with. The guide and the progress dialog receive a FakeTimerHost, whose ticks
 * the fixtures route back into DispatchTimer, so moving the fake clock with Advance replaces real
 * waiting. The tick handler has to be set before the clock is advanced, or the dialog under test
 * gets no ticks. The connect dialog needs no timer.
 */
#include <QListWidget>
#include <QProgressBar>
#include <QTest>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/FakeTimerHost.h"
#include "KESTROUI/ui/CConnectPC.h"
#include "KESTROUI/ui/CDirectDlg.h"
#include "KESTROUI/ui/CProgressDlg.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/TempInstallation.h"
#include "platform/ui/PictureSurface.h"

namespace fs = std::filesystem;

namespace {

// The guide over a fresh installation holding the generated guide pictures.
struct GuideFixture : ::testing::Test {
    TempInstallation installation{TempInstallation::CurrentFolder::Keep};
    ScriptedMessageBox boxes;
    FakeTimerHost timers;
    // Declared last because it is built from the installation, boxes and timers above. It is
    // therefore also destroyed before them.
    CDirectDlg guide{settings::Installation(installation.Root()), boxes, &timers};

    // Copies pictures 1 to 5 only, since page 6 shows the enter button instead of a picture. The
    // target folder must already exist in the installation, otherwise copy_file throws and the
    // test fails.
    void SetUp() override {
        for (int page = 1; page <= 5; ++page) {
            const std::string name = std::to_string(page) + ".jpg";
            fs::copy_file(BuildDir() / "KESTROUI/res/art/VKS/DIRECT" / name, installation.Root() / "VKS/DIRECT" / name);
        }
        timers.OnTick([this](int id) { guide.DispatchTimer(id); });
    }
    // A page is drawn on a timer tick, not by Create or show, so the clock has to move before the
    // picture can be checked.
    void Open() {
        guide.Create();
        guide.show();
        timers.Advance(100);
    }
    // Sends the command directly instead of clicking, so it also works where the arrow is hidden.
    // Any character other than '>' means previous.
    void Press(char key) {
        guide.SendCommand(key == '>' ? CDirectDlg::IDC_NEXT : CDirectDlg::IDC_PREVIOUS);
        timers.Advance(100);
    }
    const ui::PictureSurface* Area() const {
        return qobject_cast<const ui::PictureSurface*>(guide.GetDlgItem(CDirectDlg::IDC_PICTURE));
    }
    // Draws the page's file through the same surface class at the same size, so both images go
    // through identical scaling and can be compared exactly. The guide must have been created,
    // because Area() is dereferenced.
    QImage Expected(int page) const {
        ui::PictureSurface reference;
        reference.resize(Area()->size());
        const fs::path picture = installation.Root() / "VKS/DIRECT" / (std::to_string(page) + ".jpg");
        reference.DrawStretched(QImage(QString::fromStdString(picture.string())), QRect(0, 0, 474, 308));
        return reference.Drawn();
    }
};

TEST_F(GuideFixture, PageNavigation) {
    struct Case {
        const char* presses;
        int page;
        bool pictureShown;
        bool enterShown;
        const char* arrowsShown;  // of previous and next
    };
    // Paging stops at both ends: six presses of next from page 1 stay on 6, and "><<" goes 1, 2,
    // 1, 1.
    const Case cases[] = {
        {"", 1, true, false, ">"},
        {">", 2, true, false, "<>"},
        {">>>>", 5, true, false, "<>"},
        {">>>>>", 6, false, true, "<"},
        {">>>>>>", 6, false, true, "<"},
        {">>>>><", 5, true, false, "<>"},
        {"<", 1, true, false, ">"},
        {"><<", 1, true, false, ">"},
    };
    for (const Case& c : cases) {
        CDirectDlg dialog(settings::Installation(installation.Root()), boxes, &timers);
        // Each case has its own dialog, so the ticks must go to this one and no longer to the
        // previous, already destroyed one.
        timers.OnTick([&](int id) { dialog.DispatchTimer(id); });
        dialog.Create();
        dialog.show();
        timers.Advance(100);
        for (const char* p = c.presses; *p; ++p) {
            dialog.SendCommand(*p == '>' ? CDirectDlg::IDC_NEXT : CDirectDlg::IDC_PREVIOUS);
            timers.Advance(100);
        }
        EXPECT_EQ(dialog.Page(), c.page) << c.presses;
        // A Qt widget counts as visible only while its parents are shown too, which is why the
        // dialog had to be shown first.
        EXPECT_EQ(dialog.GetDlgItem(CDirectDlg::IDC_PICTURE)->isVisible(), c.pictureShown) << c.presses;
        EXPECT_EQ(dialog.GetDlgItem(ui::IDOK)->isVisible(), c.enterShown) << c.presses;
        std::string arrows;
        if (dialog.GetDlgItem(CDirectDlg::IDC_PREVIOUS)->isVisible()) arrows += '<';
        if (dialog.GetDlgItem(CDirectDlg::IDC_NEXT)->isVisible()) arrows += '>';
        EXPECT_EQ(arrows, c.arrowsShown) << c.presses;
        EXPECT_FALSE(timers.IsRunning(CDirectDlg::TIMER_SHOW_PAGE)) << "each page is drawn once";
    }
}

TEST_F(GuideFixture, EachPageShowsItsPictureAndBackRestoresPictureFive) {
    Open();
    EXPECT_EQ(Area()->Drawn(), Expected(1));
    for (int page = 2; page <= 5; ++page) {
        Press('>');
        EXPECT_EQ(Area()->Drawn(), Expected(page)) << page;
    }
    Press('>');
    Press('<');
    EXPECT_EQ(Area()->Drawn(), Expected(5));
}

TEST_F(GuideFixture, AMissingPictureDrawsNothingAndTheOthersStillShow) {
    fs::remove(installation.Root() / "VKS/DIRECT/3.jpg");
    Open();
    Press('>');
    Press('>');
    // An empty drawing also proves that the picture of page 2 was cleared and not left standing on
    // page 3.
    EXPECT_TRUE(Area()->Drawn().isNull());
    Press('>');
    EXPECT_EQ(Area()->Drawn(), Expected(4));
}

TEST_F(GuideFixture, TheEnterButtonEndsTheGuideWithOk) {
    Open();
    // Five presses lead from page 1 to page 6, where the enter button is visible.
    for (int i = 0; i < 5; ++i) Press('>');
    QTest::mouseClick(guide.GetDlgItem(ui::IDOK), Qt::LeftButton);
    EXPECT_FALSE(guide.isVisible());
    EXPECT_EQ(guide.result(), ui::IDOK);
}

TEST_F(GuideFixture, EscClosesTheGuideOnAnyPage) {
    Open();
    Press('>');
    QTest::keyClick(&guide, Qt::Key_Escape);
    EXPECT_FALSE(guide.isVisible());
    EXPECT_EQ(guide.result(), ui::IDCANCEL);
}

struct ProgressFixture : ::testing::Test {
    ScriptedMessageBox boxes;
    FakeTimerHost timers;
    // The handler keeps a raw pointer to the dialog, so the clock may not be advanced once the
    // caller has let the returned dialog go.
    std::unique_ptr<CProgressDlg> Open(int remaining) {
        auto dialog = std::make_unique<CProgressDlg>(remaining, boxes, &timers);
        timers.OnTick([d = dialog.get()](int id) { d->DispatchTimer(id); });
        dialog->Create();
        dialog->show();
        return dialog;
    }
};

TEST_F(ProgressFixture, ClosesAfterTheRemainingCountOfTwelveSecondPeriods) {
    // Three periods are 3 x 12000 = 36000 ms. Zero and negative counts are treated as one period,
    // so they close at 12000.
    const struct { int remaining; std::int64_t closesAt; } cases[] = {{3, 36000}, {1, 12000}, {0, 12000}, {-4, 12000}};
    for (const auto& c : cases) {
        auto dialog = Open(c.remaining);
        // Stops one millisecond short, so the next Advance(1) pins the exact moment of closing.
        timers.Advance(c.closesAt - 1);
        EXPECT_TRUE(dialog->isVisible()) << c.remaining;
        timers.Advance(1);
        EXPECT_FALSE(dialog->isVisible()) << c.remaining;
        EXPECT_EQ(dialog->result(), ui::IDOK) << c.remaining;
        EXPECT_FALSE(timers.IsRunning(CProgressDlg::TIMER_COUNTDOWN));
        EXPECT_FALSE(timers.IsRunning(CProgressDlg::TIMER_BLINK));
    }
}

TEST_F(ProgressFixture, TheBarBlinksBetweenFullAndEmptyEvery600Milliseconds) {
    auto dialog = Open(3);
    auto* bar = dialog->Item<QProgressBar>(CProgressDlg::IDC_PROGRESS);
    EXPECT_EQ(bar->value(), 100);
    EXPECT_DOUBLE_EQ(dialog->windowOpacity(), 200.0 / 255.0);
    // The four steps take 2400 ms, far below the 36000 ms at which a count of 3 would close the
    // dialog.
    const int expected[] = {0, 100, 0, 100};
    for (int value : expected) {
        timers.Advance(600);
        EXPECT_EQ(bar->value(), value);
    }
}

TEST_F(ProgressFixture, EnterAndEscAreSwallowed) {
    auto dialog = Open(3);
    for (auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(dialog.get(), key);
        // The clock stands still here, so only the key itself could have closed the dialog.
        EXPECT_TRUE(dialog->isVisible()) << key;
    }
}

TEST(CConnectPC, OkAndCancelBothClose) {
    ScriptedMessageBox boxes;
    for (int id : {ui::IDOK, ui::IDCANCEL}) {
        CConnectPC dialog(boxes);
        dialog.Create();
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialog"));
        QTest::mouseClick(dialog.GetDlgItem(id), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), id);
    }
}

}  // namespace
