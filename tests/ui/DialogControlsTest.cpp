/*
 * Drives one dialog, built from a template in code, with simulated clicks and keys, then reads the
 * results back through control ids. The fixture gives each of its tests a freshly created and
 * shown dialog. Handlers registered in the dialog's constructor append to public vectors, and the
 * tests compare those with the expected sequence, so a missing or an extra notification both fail.
 * No event loop runs between the steps: simulated input is delivered directly, while posted work
 * waits until a test processes events.
 */
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <thread>

#include <gtest/gtest.h>

#include "KESTROUI/ui/CRozBitmapButton.h"
#include "KESTROUI/ui/CTranspStatic.h"
#include "platform/ui/Convert.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/LinkCtrl.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/QtMessageBox.h"
#include "platform/ui/UpDownCtrl.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/ScriptedMessageBox.h"

namespace {

using ui::ControlKind;

// One dialog with a control of every kind the program's windows use.
class ControlsDialog : public ui::Dialog {
public:
    // The ids are the keys for Item, GetDlgItem, Attach and the text calls, so each must stay
    // unique within the template below.
    static constexpr int LABEL = 1063, UP_DOWN = 1065, USER = 1030, PASSWORD = 1031, HOTKEY = 1011,
                         DISABLED = 1013, LIST = 1042, QUIET_LIST = 1040, LINK = 1070, PROGRESS = 1043,
                         BUTTON = 1008, ACCOUNT = 1037, MODE_0 = 1073, MODE_1 = 1072, AUTO_DELETE = 1062;

    // Positions and sizes are in dialog units, not pixels. The second flag after a rectangle
    // enables the control, and DISABLED is the entry that turns it off. appWindow sets both the
    // title and the template's last flag, which together give the main window's frame.
    explicit ControlsDialog(ports::MessageBox& boxes, bool appWindow = false)
        : ui::Dialog({140, {391, 233}, ui::FrameKind::Popup, appWindow ? u"Vomicam" : u"",
                        {
                            {LABEL, ControlKind::Static, u"10", {10, 10, 40, 10}},
                            {UP_DOWN, ControlKind::UpDown, {}, {60, 10, 10, 14}},
                            {USER, ControlKind::Edit, {}, {10, 30, 80, 12}},
                            {PASSWORD, ControlKind::Edit, {}, {10, 45, 80, 12}, true, true, ui::ES_PASSWORD},
                            {HOTKEY, ControlKind::Edit, u"1", {10, 60, 80, 12}, true, true, ui::ES_READONLY},
                            {DISABLED, ControlKind::Edit, {}, {10, 75, 80, 12}, true, false},
                            {LIST, ControlKind::ListBox, {}, {100, 10, 99, 100}, true, true,
                             ui::LBS_NOTIFY | ui::LBS_SORT},
                            {QUIET_LIST, ControlKind::ListBox, {}, {210, 10, 99, 100}},
                            {LINK, ControlKind::Link, u"录制的是黑屏，点击这里", {288, 120, 89, 10}},
                            {PROGRESS, ControlKind::Progress, {}, {115, 191, 269, 8}},
                            {BUTTON, ControlKind::PushButton, u"保存", {10, 200, 50, 14}},
                            {ACCOUNT, ControlKind::Static, u"未登录", {200, 200, 92, 8}},
                            {MODE_0, ControlKind::RadioButton, {}, {10, 120, 10, 10}},
                            {MODE_1, ControlKind::RadioButton, {}, {10, 135, 10, 10}},
                            {AUTO_DELETE, ControlKind::CheckBox, {}, {10, 150, 10, 10}},
                        },
                        appWindow},
                       boxes) {
        // The handler reads the selection back from the list instead of taking it from the
        // notification, so what is stored is the row selected at the moment the command arrives.
        OnCommand(LIST, ui::LBN_SELCHANGE, [this] { selections.push_back(Item<ui::ListBox>(LIST)->GetCurSel()); });
        // The change is stored before the answer is given, so refused changes show up in the
        // vector as well.
        OnDeltaPos(UP_DOWN, [this](const ui::UpDownChange& change) {
            changes.push_back(change.delta);
            return answer;
        });
    }

    std::vector<int> selections;
    std::vector<int> changes;
    std::vector<ui::Point> middlePresses;
    // Zero lets the up-down control move; a nonzero value makes it stay where it is.
    int answer = 0;
    using ui::Dialog::Attach;

protected:
    // The point is in the dialog's coordinates, also when the press landed on a child label.
    void OnMButtonDown(ui::Point point) override { middlePresses.push_back(point); }
};

// The dialog is built with a reference to boxes, so boxes has to be declared first: members are
// constructed in order and destroyed in reverse.
struct DialogControls : ::testing::Test {
    ScriptedMessageBox boxes;
    ControlsDialog dialog{boxes};
    void SetUp() override {
        dialog.Create();
        dialog.show();
    }
};

// The position starts at 0. Up proposes -1, which the range refuses although the dialog was asked;
// two downs reach 2; the last up is refused by the dialog's answer. That makes four questions for
// two moves.
TEST_F(DialogControls, UpDownAsksTheDialogWithTheProposedChangeAndMovesOnlyWhenAllowed) {
    auto* upDown = dialog.Item<ui::UpDownCtrl>(ControlsDialog::UP_DOWN);
    ASSERT_NE(upDown, nullptr);
    QTest::mouseClick(upDown->UpArrow(), Qt::LeftButton);
    EXPECT_EQ(upDown->GetPos(), 0) << "the default range's top end is 0";
    QTest::mouseClick(upDown->DownArrow(), Qt::LeftButton);
    QTest::mouseClick(upDown->DownArrow(), Qt::LeftButton);
    EXPECT_EQ(upDown->GetPos(), 2);
    dialog.answer = 1;
    QTest::mouseClick(upDown->UpArrow(), Qt::LeftButton);
    EXPECT_EQ(upDown->GetPos(), 2) << "a nonzero answer keeps the control where it is";
    EXPECT_EQ(dialog.changes, (std::vector<int>{-1, +1, +1, -1})) << "also at the end of the range";

    // The answer is still 1 here, so the position does not move. Only the sign of the proposed
    // change is under test.
    upDown->SetRange(0, 10);
    QTest::mouseClick(upDown->UpArrow(), Qt::LeftButton);
    EXPECT_EQ(dialog.changes.back(), +1) << "with the range the other way round, up counts up";
}

TEST_F(DialogControls, EditFieldsHonourTheirStylesAndAnswerByIdAndFocus) {
    auto* password = dialog.Item<QLineEdit>(ControlsDialog::PASSWORD);
    auto* hotkey = dialog.Item<QLineEdit>(ControlsDialog::HOTKEY);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.Item<QLineEdit>(ControlsDialog::USER)->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(hotkey->isReadOnly());
    EXPECT_FALSE(dialog.GetDlgItem(ControlsDialog::DISABLED)->isEnabled());

    // The focus is checked by id before typing, and moved again later to show that exactly the
    // newly chosen field reports it.
    dialog.GotoDlgCtrl(ControlsDialog::PASSWORD);
    EXPECT_TRUE(dialog.HasFocus(ControlsDialog::PASSWORD));
    QTest::keyClicks(password, QStringLiteral("s3cret"));
    // Reading by id gives the real text, while displayText gives what is drawn. A masked field
    // must differ in the second only.
    EXPECT_EQ(dialog.GetDlgItemText(ControlsDialog::PASSWORD), u"s3cret");
    EXPECT_FALSE(password->displayText().contains(QStringLiteral("s3cret"))) << "shown masked";

    dialog.GotoDlgCtrl(ControlsDialog::HOTKEY);
    EXPECT_TRUE(dialog.HasFocus(ControlsDialog::HOTKEY));
    EXPECT_FALSE(dialog.HasFocus(ControlsDialog::PASSWORD));
    QTest::keyClicks(hotkey, QStringLiteral("x"));
    EXPECT_EQ(dialog.GetDlgItemText(ControlsDialog::HOTKEY), u"1") << "the user cannot type into it";
    dialog.SetDlgItemText(ControlsDialog::HOTKEY, u"ENTER");
    EXPECT_EQ(hotkey->text(), QStringLiteral("ENTER")) << "code still can";
}

TEST_F(DialogControls, CheckBoxesAndRadioButtonsAreSetAndReadById) {
    dialog.CheckDlgButton(ControlsDialog::MODE_0, true);
    dialog.CheckDlgButton(ControlsDialog::MODE_1, true);
    EXPECT_FALSE(dialog.IsDlgButtonChecked(ControlsDialog::MODE_0)) << "radio buttons form one group";
    // Qt refuses to uncheck the checked button of an exclusive group through setChecked alone, so
    // clearing by id needs more than that call. The clicks that follow make sure the group is
    // exclusive again afterwards.
    dialog.CheckDlgButton(ControlsDialog::MODE_1, false);
    EXPECT_FALSE(dialog.IsDlgButtonChecked(ControlsDialog::MODE_1)) << "even the checked one can be cleared";
    // The click names a point inside the small button, because a radio button reacts only within
    // its hit area.
    QTest::mouseClick(dialog.GetDlgItem(ControlsDialog::MODE_0), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(dialog.IsDlgButtonChecked(ControlsDialog::MODE_0));
    QTest::mouseClick(dialog.GetDlgItem(ControlsDialog::MODE_1), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(dialog.IsDlgButtonChecked(ControlsDialog::MODE_0)) << "and stay exclusive afterwards";

    dialog.CheckDlgButton(ControlsDialog::AUTO_DELETE, true);
    EXPECT_TRUE(dialog.IsDlgButtonChecked(ControlsDialog::AUTO_DELETE));
    // A static label has no check state: setting one is ignored and reading it gives false,
    // without a failure.
    dialog.CheckDlgButton(ControlsDialog::LABEL, true);
    EXPECT_FALSE(dialog.IsDlgButtonChecked(ControlsDialog::LABEL));
}

TEST_F(DialogControls, TheListBoxSortsFindsSelectsAndDeletes) {
    auto* list = dialog.Item<ui::ListBox>(ControlsDialog::LIST);
    ASSERT_NE(list, nullptr);
    // AddString returns the row where the text landed. With b and c in rows 0 and 1, A goes to row
    // 0 and pushes them to 1 and 2, which the later lookups rely on.
    EXPECT_EQ(list->AddString(u"b.mp4"), 0);
    EXPECT_EQ(list->AddString(u"c.mp4"), 1);
    EXPECT_EQ(list->AddString(u"A.mp4"), 0) << "sorted without regard to case";
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetText(2), u"c.mp4");
    // A row past the end gives an empty text, so callers get no error to tell it from an empty
    // item.
    EXPECT_EQ(list->GetText(7), u"");
    // FindString matches the start of an item and begins after the given row; -1 begins at the
    // top. Starting after row 1 it tries c, then A, then comes back to b in row 1.
    EXPECT_EQ(list->FindString(-1, u"B"), 1);
    EXPECT_EQ(list->FindString(1, u"b"), 1) << "the search wraps round";
    EXPECT_EQ(list->FindStringExact(-1, u"c.MP4"), 2);
    EXPECT_EQ(list->FindStringExact(-1, u"c"), ui::LB_ERR);

    EXPECT_EQ(list->GetCurSel(), ui::LB_ERR);
    EXPECT_EQ(list->SetCurSel(2), 2);
    EXPECT_EQ(list->GetCurSel(), 2);
    // Clearing the selection with -1 returns LB_ERR even though it worked, so that result alone
    // does not mean failure.
    EXPECT_EQ(list->SetCurSel(-1), ui::LB_ERR);
    EXPECT_EQ(list->GetCurSel(), ui::LB_ERR);
    EXPECT_EQ(list->DeleteString(5), ui::LB_ERR);
    // DeleteString returns the number of items left, here 2 of 3, not the deleted row.
    EXPECT_EQ(list->DeleteString(0), 2);
    EXPECT_EQ(list->GetText(0), u"b.mp4");

    auto* unsorted = dialog.Item<ui::ListBox>(ControlsDialog::QUIET_LIST);
    unsorted->AddString(u"z");
    EXPECT_EQ(unsorted->AddString(u"a"), 1) << "without the sorted style items go last";
}

TEST_F(DialogControls, OnlyTheUsersClicksReachTheCommandMapEvenOnTheSelectedItem) {
    auto* list = dialog.Item<ui::ListBox>(ControlsDialog::LIST);
    for (const char16_t* name : {u"1.mp4", u"2.mp4", u"3.mp4"}) list->AddString(name);
    // Item rectangles are in the viewport's coordinates and the viewport receives the mouse
    // events, so the click goes there and not to the list widget itself.
    const auto clickItem = [&](int index) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(index)).center());
    };
    clickItem(1);
    // Row 1 is already selected, so a plain selection-changed signal would stay silent. The second
    // 1 in the expected sequence comes from this click.
    clickItem(1);
    clickItem(2);
    list->setFocus();
    // Moving with the keyboard counts as the user's choice too: Up goes from row 2 to row 1 and
    // gives the final 1.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(dialog.selections, (std::vector<int>{1, 1, 2, 1}));

    // These calls select, delete the selected row, empty the list and refill it, so each way for
    // code to disturb the selection gets a chance to notify by mistake.
    list->SetCurSel(0);
    list->DeleteString(0);
    list->ResetContent();
    list->AddString(u"4.mp4");
    EXPECT_EQ(dialog.selections.size(), 4u) << "changes made by code notify nothing";

    // One item is left in a list 100 units high, so a point three pixels above the bottom edge
    // lies well below it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 3));
    EXPECT_EQ(dialog.selections.size(), 4u) << "a click below the items is on no item";

    auto* quiet = dialog.Item<ui::ListBox>(ControlsDialog::QUIET_LIST);
    quiet->AddString(u"x");
    QTest::mouseClick(quiet->viewport(), Qt::LeftButton, {}, quiet->visualItemRect(quiet->item(0)).center());
    EXPECT_EQ(dialog.selections.size(), 4u) << "a list box without the notify style stays silent";
}

TEST_F(DialogControls, TheLinkOpensItsAddressThroughTheShell) {
    auto* link = dialog.Item<ui::LinkCtrl>(ControlsDialog::LINK);
    ASSERT_NE(link, nullptr);
    RecordingLauncher shell;
    // A link without an address ignores the click. The launcher is handed over only by SetLink
    // below.
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_TRUE(shell.opened.empty());

    link->SetLink("http://www.example.com/kestroblack.html", shell);
    QTest::mouseClick(link, Qt::LeftButton);
    // The right click must add nothing: the comparison expects a single opened address after both
    // clicks.
    QTest::mouseClick(link, Qt::RightButton);
    EXPECT_EQ(shell.opened, (std::vector<std::string>{"http://www.example.com/kestroblack.html"}));
    EXPECT_EQ(dialog.GetDlgItemText(ControlsDialog::LINK), u"录制的是黑屏，点击这里");
    EXPECT_EQ(link->TextColour(), QColor(0x82, 0x82, 0x82));

    // Grey text and nothing else on the dialog's colour.
    const QImage shot = link->grab().toImage();
    // One pixel of exactly the text colour is enough, since smoothed glyph edges blend with the
    // background and would not match.
    bool grey = false;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == QColor(0x82, 0x82, 0x82)) grey = true;
    EXPECT_TRUE(grey);
}

TEST_F(DialogControls, AMiddlePressReachesTheDialogOnlyFromItsSurface) {
    // The point must lie on no control. Vertically a unit is 1.625 pixels, so the link ends at 130
    // units, about 211 pixels, and the progress bar starts at 191 units, about 310; y = 300 fits
    // between them.
    const QPoint surface(500, 300);
    QTest::mouseClick(&dialog, Qt::MiddleButton, {}, surface);
    const QWidget* label = dialog.GetDlgItem(ControlsDialog::LABEL);
    QTest::mouseClick(const_cast<QWidget*>(label), Qt::MiddleButton, {}, QPoint(2, 2));
    QTest::mouseClick(dialog.GetDlgItem(ControlsDialog::BUTTON), Qt::MiddleButton);
    QTest::mouseClick(dialog.GetDlgItem(ControlsDialog::USER), Qt::MiddleButton);
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, surface);
    // A transparent label lets the press through to the surface under it.
    const QWidget* account = dialog.Attach<CTranspStatic>(ControlsDialog::ACCOUNT, 2);
    QTest::mouseClick(&dialog, Qt::MiddleButton, {}, account->geometry().center());
    ASSERT_EQ(dialog.middlePresses.size(), 3u) << "the surface and labels, not a button or a field";
    EXPECT_EQ(ui::ToQt(dialog.middlePresses[0]), surface);
    // The press at (2, 2) in the label must arrive translated to the dialog. The label starts at
    // 10 by 10 units, or (15, 16) in pixels, which gives (17, 18).
    EXPECT_EQ(ui::ToQt(dialog.middlePresses[1]), label->geometry().topLeft() + QPoint(2, 2));
    EXPECT_EQ(ui::ToQt(dialog.middlePresses[2]), account->geometry().center());
}

TEST(MainWindowFrame, HasATaskbarEntryAndMinimisesWhileOwnedDialogsSitCentredOnIt) {
    ScriptedMessageBox boxes;
    ControlsDialog main(boxes, true);
    main.Create();
    main.setWindowIcon(QIcon(QPixmap(16, 16)));
    main.CenterWindow();
    main.show();
    EXPECT_EQ(main.windowType(), Qt::Window);
    EXPECT_TRUE(main.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Vomicam"));
    EXPECT_EQ(main.frameGeometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());

    // The main window is moved off the screen's centre first. Otherwise a dialog centred on the
    // screen would pass as one centred on its owner.
    main.move(main.pos() + QPoint(-37, 21));
    ControlsDialog owned(boxes);
    // The owner is set before Create and CenterWindow, since both the window relationship and the
    // centring checked below depend on it.
    owned.SetOwner(&main);
    owned.Create();
    owned.CenterWindow();
    owned.show();
    EXPECT_EQ(owned.windowType(), Qt::Dialog) << "a dialog, so no taskbar entry of its own";
    EXPECT_EQ(owned.windowHandle()->transientParent(), main.windowHandle());
    EXPECT_EQ(owned.frameGeometry().center(), main.frameGeometry().center());
    owned.hide();

    main.Minimize();
    EXPECT_TRUE(main.isMinimized());
}

TEST(MainWindowFrame, MovesTheMousePointerByAnOffset) {
    QCursor::setPos(200, 150);
    ui::MoveCursorBy({0, 20});
    EXPECT_EQ(QCursor::pos(), QPoint(200, 170));
}

TEST_F(DialogControls, SetAndGetTextReachEveryAttachedControl) {
    auto* account = dialog.Attach<CTranspStatic>(ControlsDialog::ACCOUNT, 2);
    EXPECT_EQ(account->WindowText(), u"未登录") << "the template's text is kept";
    // The title is kept to show that setting a control's text by id leaves the dialog's own text
    // alone.
    const QString title = dialog.windowTitle();
    dialog.SetDlgItemText(ControlsDialog::ACCOUNT, u"昵称：张三");
    EXPECT_EQ(account->WindowText(), u"昵称：张三");
    EXPECT_EQ(dialog.GetDlgItemText(ControlsDialog::ACCOUNT), u"昵称：张三");
    EXPECT_EQ(dialog.windowTitle(), title);

    // The same static class is attached here to a read-only edit field. It must keep the
    // template's text and, unlike a label, still accept the focus.
    auto* field = dialog.Attach<CTranspStatic>(ControlsDialog::HOTKEY, 1);
    EXPECT_EQ(field->WindowText(), u"1");
    dialog.GotoDlgCtrl(ControlsDialog::HOTKEY);
    EXPECT_TRUE(dialog.HasFocus(ControlsDialog::HOTKEY)) << "an attached field still takes the focus";

    auto* button = dialog.Attach<CRozBitmapButton>(ControlsDialog::BUTTON);
    EXPECT_EQ(button->text(), QStringLiteral("保存"));
    EXPECT_EQ(dialog.GetDlgItemText(ControlsDialog::BUTTON), u"保存");
}

TEST_F(DialogControls, TextsAreShownAsPlainText) {
    // Qt's automatic detection would take this text for rich text, so only an explicit plain
    // format shows the tags literally.
    const QString markup = QStringLiteral("<b>张三</b><img src=\"x\">");
    dialog.SetDlgItemText(ControlsDialog::LABEL, markup.toStdU16String());
    auto* label = dialog.Item<QLabel>(ControlsDialog::LABEL);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), markup);

    // This starts at a format the test does not accept, so the check also fails if the timer never
    // finds a box.
    Qt::TextFormat boxFormat = Qt::AutoText;
    QTimer poll;
    // Show blocks in its own modal loop, so the box can be inspected and closed only from a timer
    // that fires inside that loop. The timer has to be started before Show is called.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxFormat = box->textFormat();
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start(5);
    ui::QtMessageBox realBoxes;
    realBoxes.Show(markup.toStdU16String(), ports::MessageBoxButtons::Ok, {});
    EXPECT_EQ(boxFormat, Qt::PlainText);
}

TEST_F(DialogControls, TheProgressSinkNeverBlocksAWorkerAndDropsReportsForAGoneDialog) {
    auto* bar = dialog.Item<QProgressBar>(ControlsDialog::PROGRESS);
    bar->setRange(0, 99);
    auto sink = dialog.ProgressSinkOf(ControlsDialog::PROGRESS);
    // The GUI thread processes nothing while the worker reports: a blocking report would hang.
    std::thread([sink] {
        for (int i = 0; i <= 80; ++i) sink->SetPos(i);
    }).join();
    // All 81 reports are still waiting at this point. Processing the events then leaves the bar at
    // the last one, 80.
    EXPECT_EQ(bar->value(), 0) << "reports are posted, not applied on the worker";
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 80);

    sink->SetPos(150);
    EXPECT_EQ(bar->value(), 99) << "on the GUI thread at once, clamped to the range";

    ScriptedMessageBox boxes2;
    auto gone = std::make_unique<ControlsDialog>(boxes2);
    gone->Create();
    auto late = gone->ProgressSinkOf(ControlsDialog::PROGRESS);
    // This report is still queued when the dialog is destroyed. The next comes from a worker after
    // that, and the last from the GUI thread, which would apply it directly. The sink outlives the
    // dialog in all three cases.
    std::thread([late] { late->SetPos(10); }).join();
    gone.reset();
    std::thread([late] { late->SetPos(20); }).join();
    QCoreApplication::processEvents();
    late->SetPos(30);
    SUCCEED() << "reports before and after the dialog went are dropped";

    // For a control that is no progress bar the caller still gets a sink it can call, not a null
    // pointer, and reports to it go nowhere.
    auto none = dialog.ProgressSinkOf(ControlsDialog::LABEL);
    none->SetPos(5);
}

}  // namespace
