/*
 * Works the settings dialog with clicks and key presses and compares what it shows with what it
 * leaves in the recorder's profile. A dialog reads the profile when it opens; Save writes the
 * controls back, tells the recorder's window and ends the dialog. The profile on disk therefore
 * carries over from one round of a loop to the next, and tests that depend on its earlier content
 * write or remove it first. Desktop, message boxes and timers are test doubles, and the profile
 * lies in a temporary installation.
 */
#include "KESTROUI/settings/CSettingDlg.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "DialogShots.h"
#include "protocol/RecorderMessages.h"
#include "KESTROUI/ui/CRozBitmapButton.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/ProfileFiles.h"
#include "platform/ui/UpDownCtrl.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/FakeTimerHost.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/TempInstallation.h"
#include "tests/support/FixedSystemInfo.h"

namespace fs = std::filesystem;
using D = CSettingDlg;

namespace {

// Read in binary so that whole profiles can be compared byte for byte, blank lines included. A
// missing file gives an empty string.
std::string Content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CSettingDlgTest : public testing::Test {
protected:
    // Replaces the whole file. The stream is a temporary, closed at the end of the statement, so a
    // dialog opened next finds the text complete.
    void WriteProfile(const std::string& text) { std::ofstream(m_installation.RecorderProfile()) << text; }
    // The default marks a key that is absent, which an empty text could not tell from a key stored
    // with an empty value.
    std::u16string Value(const char16_t* section, const char16_t* key) const {
        return profile::GetPrivateProfileStringW(section, key, u"(missing)", profile::kTextBufferUnits,
                                                 m_installation.RecorderProfile());
    }
    // Gives a new dialog that reads the profile as it stands now, so a profile has to be written
    // before this call.
    std::unique_ptr<D> Open() {
        auto dialog = std::make_unique<D>(m_settings, m_system, m_desktop, m_boxes, &m_timers);
        dialog->Create();
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    static QString Text(const D& dialog, int id) { return QString::fromStdU16String(dialog.GetDlgItemText(id)); }
    static void Press(D& dialog, int id) { QTest::mouseClick(dialog.GetDlgItem(id), Qt::LeftButton); }
    // A free spot of the dialog's own surface, between the rows of controls.
    static QPoint Surface() { return QPoint(300, 250); }
    // Adds a window that the dialog takes for the recorder. Its handler copies the profile at the
    // moment the message arrives, which is how a test can tell whether Save wrote first and told
    // afterwards.
    void AddRecorder() {
        m_desktop.AddForeignWindow(protocol::kRecorderWindowClass, u"KestroSr", [this](const auto&) {
            m_seenByRecorder = Content(m_installation.RecorderProfile());
            return std::optional<std::int64_t>(0);
        });
    }

    // The order of these members matters: C++ initialises them as declared, and m_settings and
    // m_system are built from the installation and the profiles above them.
    TempInstallation m_installation{TempInstallation::CurrentFolder::Keep};
    ProfileFiles m_profiles;
    const settings::SettingsFiles m_settings{m_profiles, settings::Installation(m_installation.Root())};
    FixedSystemInfo m_system{m_installation.SystemDrive()};
    FakeDesktop m_desktop;
    ScriptedMessageBox m_boxes;
    FakeTimerHost m_timers;
    // Stays empty until a message reaches the window set up by AddRecorder.
    std::string m_seenByRecorder;
};

TEST_F(CSettingDlgTest, OpeningFillsEveryControlFromTheProfile) {
    // The stored path names a file, and the dialog shows only its folder: /v/clips/k.mp4 becomes
    // /v/clips/. Hotkey 4 is the middle mouse button and 101 the keypad's 5, shown like the main
    // 5.
    WriteProfile("[Publish]\nSavePath=/v/clips/k.mp4\nStartStreamHotkey=4\nStopStreamHotkey=101\n"
                 "[AutoStop]\nBoolAutoStop=1\n[AutoDelete]\nIsTrue=0\nAutoDeleteTime=72\n[RecordMode]\nnRecordMode=1\n");
    auto dialog = Open();
    EXPECT_EQ(Text(*dialog, D::IDC_START_HOTKEY), QStringLiteral("鼠标中键"));
    EXPECT_EQ(Text(*dialog, D::IDC_STOP_HOTKEY), QStringLiteral("5"));
    EXPECT_EQ(Text(*dialog, D::IDC_FOLDER), QStringLiteral("/v/clips/"));
    EXPECT_EQ(Text(*dialog, D::IDC_INTERVAL), QStringLiteral("72"));
    EXPECT_TRUE(dialog->IsDlgButtonChecked(D::IDC_AUTO_STOP));
    EXPECT_FALSE(dialog->IsDlgButtonChecked(D::IDC_AUTO_DELETE));
    EXPECT_FALSE(dialog->IsDlgButtonChecked(D::IDC_MODE_REPLAY));
    EXPECT_TRUE(dialog->IsDlgButtonChecked(D::IDC_MODE_ADVANCE));
    // The fields only display; the start hotkey's field becomes enabled once the change button is
    // pressed.
    for (int id : {D::IDC_START_HOTKEY, D::IDC_STOP_HOTKEY, D::IDC_FOLDER})
        EXPECT_FALSE(dialog->GetDlgItem(id)->isEnabled()) << id;
    // These controls are hidden but still filled, as the checks of the stop hotkey and folder
    // above show.
    for (int id : {D::IDC_MODE_SMART, D::IDC_MODE_SMART_LABEL, D::IDC_AUTO_STOP, D::IDC_STOP_HOTKEY_LABEL,
                   D::IDC_STOP_HOTKEY, D::IDC_CHANGE_STOP, D::IDC_FOLDER_LABEL, D::IDC_FOLDER, D::IDC_BROWSE})
        EXPECT_FALSE(dialog->GetDlgItem(id)->isVisible()) << id;
    const struct { int id; QSize size; } buttons[] = {
        {D::IDC_CLOSE, {25, 25}}, {D::IDC_SAVE, {240, 44}}, {D::IDC_CHANGE_START, {43, 20}}, {D::IDC_BACK, {26, 23}}};
    for (const auto& b : buttons) {
        // Item gives null for a control of another type, so this checks the kind of button before
        // its size.
        ASSERT_NE(dialog->Item<CRozBitmapButton>(b.id), nullptr) << b.id;
        EXPECT_EQ(dialog->GetDlgItem(b.id)->size(), b.size) << b.id;
    }
}

TEST_F(CSettingDlgTest, AnyModeOtherThanZeroOrOneSelectsOnlyTheHiddenButtonAndSaveWritesTwo) {
    for (const char* stored : {"2", "7", "-1"}) {
        WriteProfile(std::string("[RecordMode]\nnRecordMode=") + stored + "\n");
        auto dialog = Open();
        EXPECT_FALSE(dialog->IsDlgButtonChecked(D::IDC_MODE_REPLAY)) << stored;
        EXPECT_FALSE(dialog->IsDlgButtonChecked(D::IDC_MODE_ADVANCE)) << stored;
        EXPECT_TRUE(dialog->IsDlgButtonChecked(D::IDC_MODE_SMART)) << stored;
        Press(*dialog, D::IDC_SAVE);
        // The stored number is not kept: a 7 selects the hidden button, and that button is saved
        // as 2.
        EXPECT_EQ(Value(u"RecordMode", u"nRecordMode"), u"2") << stored;
    }
}

TEST_F(CSettingDlgTest, SaveAtOnceRewritesTheValuesReadTellsTheRecorderAndEndsWithCancel) {
    // The sections and keys stand in another order than Save uses for a new file. The file must
    // still come out identical, so values are replaced in place and SavePath is left alone.
    const std::string before =
        "[Publish]\nStartStreamHotkey=49\nSavePath=/elsewhere/x.mp4\n"
        "[AutoDelete]\nIsTrue=1\nAutoDeleteTime=48\n[RecordMode]\nnRecordMode=0\n[AutoStop]\nBoolAutoStop=0\n";
    WriteProfile(before);
    AddRecorder();
    auto dialog = Open();
    Press(*dialog, D::IDC_SAVE);
    EXPECT_FALSE(dialog->isVisible());
    // Save ends the dialog with the cancel result, so a caller cannot tell from the result whether
    // anything was saved.
    EXPECT_EQ(dialog->result(), ui::IDCANCEL);
    EXPECT_EQ(Content(m_installation.RecorderProfile()), before);
    // The whole list is compared, so a second message would fail as well as a missing one.
    ASSERT_EQ(m_desktop.SentNumbers(), std::vector<std::uint32_t>{0x52A});
}

TEST_F(CSettingDlgTest, SaveWritesWhatTheControlsShowBeforeTheRecorderIsTold) {
    AddRecorder();
    // There is no profile yet, so the dialog starts from its defaults: auto-delete ticked and an
    // interval of 48. One click each turns these into the 0 and 49 expected below.
    auto dialog = Open();
    Press(*dialog, D::IDC_MODE_ADVANCE);
    Press(*dialog, D::IDC_AUTO_DELETE);
    QTest::mouseClick(dialog->Item<ui::UpDownCtrl>(D::IDC_INTERVAL_ARROWS)->UpArrow(), Qt::LeftButton);
    Press(*dialog, D::IDC_CHANGE_START);
    QTest::keyClick(dialog->GetDlgItem(D::IDC_START_HOTKEY), Qt::Key_F5);
    Press(*dialog, D::IDC_SAVE);
    // Compared with the copy taken on arrival of the message, not with the file afterwards; a
    // message sent before the last write would show an incomplete text here.
    EXPECT_EQ(m_seenByRecorder,
              "[AutoStop]\nBoolAutoStop=0\n\n[AutoDelete]\nIsTrue=0\nAutoDeleteTime=49\n\n"
              "[Publish]\nStartStreamHotkey=116\n\n[RecordMode]\nnRecordMode=1\n");
}

TEST_F(CSettingDlgTest, CloseAndBackWriteNothingAndTellNobody) {
    AddRecorder();
    for (int id : {D::IDC_CLOSE, D::IDC_BACK}) {
        auto dialog = Open();
        Press(*dialog, D::IDC_CHANGE_START);
        // A key is captured first, so there is a change that leaving the dialog has to drop.
        QTest::keyClick(dialog->GetDlgItem(D::IDC_START_HOTKEY), Qt::Key_G);
        Press(*dialog, id);
        EXPECT_FALSE(dialog->isVisible()) << id;
        EXPECT_EQ(dialog->result(), ui::IDCANCEL) << id;
    }
    // No profile existed at the start, so this also shows that opening the dialog does not create
    // one.
    EXPECT_FALSE(fs::exists(m_installation.RecorderProfile()));
    EXPECT_TRUE(m_desktop.SentMessages().empty());
}

TEST_F(CSettingDlgTest, KeysAreCapturedOnlyAfterChange) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString shown;        // empty: not captured
        // The numbers are Windows virtual-key codes, which keep apart keys that look alike in the
        // field: the main 5 is 53, the keypad's 5 is 101.
        std::u16string saved;  // what Save writes
    } cases[] = {
        {"digit 1", Qt::Key_1, Qt::NoModifier, QStringLiteral("1"), u"49"},
        {"Ctrl and 1", Qt::Key_1, Qt::ControlModifier, QStringLiteral("1"), u"49"},
        {"Ctrl alone", Qt::Key_Control, Qt::ControlModifier, QStringLiteral("CTRL"), u"17"},
        {"main 5", Qt::Key_5, Qt::NoModifier, QStringLiteral("5"), u"53"},
        {"keypad 5", Qt::Key_5, Qt::KeypadModifier, QStringLiteral("5"), u"101"},
        {"space", Qt::Key_Space, Qt::NoModifier, QStringLiteral("SPACEBAR"), u"32"},
        {"F16", Qt::Key_F16, Qt::NoModifier, QStringLiteral("F16"), u"127"},
        {"tilde key", Qt::Key_QuoteLeft, Qt::NoModifier, QStringLiteral("~"), u"192"},
        {"Alt and A", Qt::Key_A, Qt::AltModifier, {}, u"(missing)"},
        {"F10", Qt::Key_F10, Qt::NoModifier, {}, u"(missing)"},
    };
    for (const auto& c : cases) {
        // Without this, the key saved in the round before would replace both the default "1"
        // expected below and the "(missing)" of the last two rows.
        fs::remove(m_installation.RecorderProfile());
        auto dialog = Open();
        // A key pressed before the change button must be ignored, so the field still shows the
        // default.
        QTest::keyClick(dialog.get(), Qt::Key_Q);
        EXPECT_EQ(Text(*dialog, D::IDC_START_HOTKEY), QStringLiteral("1")) << c.name << ": before the change command";
        Press(*dialog, D::IDC_CHANGE_START);
        EXPECT_TRUE(dialog->GetDlgItem(D::IDC_START_HOTKEY)->isEnabled());
        EXPECT_TRUE(dialog->HasFocus(D::IDC_START_HOTKEY));
        // The change button empties the field, so any text seen after the key press comes from
        // that key.
        EXPECT_EQ(Text(*dialog, D::IDC_START_HOTKEY), QString()) << c.name;
        QTest::keyClick(dialog->GetDlgItem(D::IDC_START_HOTKEY), c.key, c.modifiers);
        EXPECT_EQ(Text(*dialog, D::IDC_START_HOTKEY), c.shown) << c.name;
        Press(*dialog, D::IDC_SAVE);
        EXPECT_EQ(Value(u"Publish", u"StartStreamHotkey"), c.saved) << c.name;
    }
}

TEST_F(CSettingDlgTest, KeysOfOtherLayoutsAreCapturedByTheirUsPlace) {
    const struct {
        const char* name;
        int key;
        // The X11 number of the physical key: 24 is where a US keyboard has Q, 47 where it has the
        // semicolon. The saved codes 81 and 186 belong to those places, and the second has no name
        // to show.
        unsigned keycode;
        QString text;
        QString shown;
        std::u16string saved;
    } cases[] = {
        {"Cyrillic short i", 0x419, 24, QStringLiteral("й"), QStringLiteral("Q"), u"81"},
        {"German o umlaut", Qt::Key_Odiaeresis, 47, QStringLiteral("ö"), QStringLiteral("Unknown"), u"186"},
    };
    for (const auto& c : cases) {
        auto dialog = Open();
        Press(*dialog, D::IDC_CHANGE_START);
        QWidget* field = dialog->GetDlgItem(D::IDC_START_HOTKEY);
        // Built by hand because QTest::keyClick cannot set the native key number, and that number
        // is what identifies the key here.
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.keycode, 0, 0, c.text);
        QApplication::sendEvent(field, &press);
        EXPECT_EQ(Text(*dialog, D::IDC_START_HOTKEY), c.shown) << c.name;
        Press(*dialog, D::IDC_SAVE);
        EXPECT_EQ(Value(u"Publish", u"StartStreamHotkey"), c.saved) << c.name;
    }
}

TEST_F(CSettingDlgTest, TabIsCapturedThenMovesTheFocusOnWhichEndsTheCapture) {
    auto dialog = Open();
    Press(*dialog, D::IDC_CHANGE_START);
    QTest::keyClick(dialog->GetDlgItem(D::IDC_START_HOTKEY), Qt::Key_Tab);
    EXPECT_EQ(Text(*dialog, D::IDC_START_HOTKEY), QStringLiteral("TAB"));
    EXPECT_FALSE(dialog->HasFocus(D::IDC_START_HOTKEY));
    // Sent to whatever holds the focus after Tab, or to the dialog if nothing does. The B must not
    // replace the captured Tab, which is saved as 9.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get(), Qt::Key_B);
    EXPECT_EQ(Text(*dialog, D::IDC_START_HOTKEY), QStringLiteral("TAB"));
    Press(*dialog, D::IDC_SAVE);
    EXPECT_EQ(Value(u"Publish", u"StartStreamHotkey"), u"9");
}

TEST_F(CSettingDlgTest, EnterAndEscAreShownThenCloseWithoutSaving) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        auto dialog = Open();
        Press(*dialog, D::IDC_CHANGE_START);
        QTest::keyClick(dialog->GetDlgItem(D::IDC_START_HOTKEY), key);
        // The dialog is already closed, but the object still exists, so its field can be read. The
        // key is captured first and then has its usual effect of ending the dialog.
        EXPECT_EQ(Text(*dialog, D::IDC_START_HOTKEY),
                  key == Qt::Key_Return ? QStringLiteral("ENTER") : QStringLiteral("ESC"));
        EXPECT_FALSE(dialog->isVisible()) << key;
    }
    EXPECT_FALSE(fs::exists(m_installation.RecorderProfile()));
}

TEST_F(CSettingDlgTest, TheMiddleButtonOnTheSurfaceIsCapturedAsFour) {
    const struct {
        const char* name;
        bool change;
        Qt::MouseButton button;
        int onControl;  // 0: the dialog's surface
        std::u16string saved;
    } cases[] = {
        {"middle on the surface", true, Qt::MiddleButton, 0, u"4"},
        {"middle on a label", true, Qt::MiddleButton, D::IDC_INTERVAL_LABEL, u"4"},
        {"middle before the change command", false, Qt::MiddleButton, 0, u"(missing)"},
        {"middle on a button", true, Qt::MiddleButton, D::IDC_CHANGE_START, u"(missing)"},
        {"right on the surface", true, Qt::RightButton, 0, u"(missing)"},
        {"left on the surface", true, Qt::LeftButton, 0, u"(missing)"},
    };
    for (const auto& c : cases) {
        fs::remove(m_installation.RecorderProfile());
        // With the profile gone the field shows the default "1", yet the row without the change
        // command expects no key in the file: the default is displayed but not saved.
        auto dialog = Open();
        if (c.change) Press(*dialog, D::IDC_CHANGE_START);
        QWidget* target = c.onControl ? dialog->GetDlgItem(c.onControl) : dialog.get();
        // A control is clicked in its middle, the dialog itself at the free spot, as its own
        // centre might lie under a control.
        const QPoint at = c.onControl ? target->rect().center() : Surface();
        QTest::mouseClick(target, c.button, {}, at);
        if (c.saved == u"4") {
            EXPECT_EQ(Text(*dialog, D::IDC_START_HOTKEY), QStringLiteral("鼠标中键")) << c.name;
        }
        Press(*dialog, D::IDC_SAVE);
        EXPECT_EQ(Value(u"Publish", u"StartStreamHotkey"), c.saved) << c.name;
    }
}

TEST_F(CSettingDlgTest, IntervalArrows) {
    // Down stops at 1, so 2 with two clicks gives 1, while a stored 0 stays 0 on down and becomes
    // 1 on up. At 2147483647, the largest int, up has no effect instead of wrapping round, so "ud"
    // ends one lower, at 2147483646.
    const struct {
        const char* stored;
        const char* presses;  // u: up arrow, d: down arrow
        QString shown;
    } cases[] = {
        {"1", "d", QStringLiteral("1")},
        {"2", "dd", QStringLiteral("1")},
        {"48", "uuu", QStringLiteral("51")},
        {"0", "d", QStringLiteral("0")},
        {"0", "u", QStringLiteral("1")},
        {"2147483647", "u", QStringLiteral("2147483647")},
        {"2147483647", "ud", QStringLiteral("2147483646")},
    };
    for (const auto& c : cases) {
        WriteProfile(std::string("[AutoDelete]\nAutoDeleteTime=") + c.stored + "\n");
        auto dialog = Open();
        auto* arrows = dialog->Item<ui::UpDownCtrl>(D::IDC_INTERVAL_ARROWS);
        ASSERT_NE(arrows, nullptr);
        for (const char* p = c.presses; *p; ++p)
            QTest::mouseClick(*p == 'u' ? arrows->UpArrow() : arrows->DownArrow(), Qt::LeftButton);
        EXPECT_EQ(Text(*dialog, D::IDC_INTERVAL), c.shown) << c.stored << " " << c.presses;
        Press(*dialog, D::IDC_SAVE);
        // What is saved must equal what is shown, also for the 0 that the arrows themselves cannot
        // reach.
        EXPECT_EQ(QString::fromStdU16String(Value(u"AutoDelete", u"AutoDeleteTime")), c.shown) << c.stored;
    }
}

TEST_F(CSettingDlgTest, DraggingTheSurfaceDoesNotMoveTheDialog) {
    auto dialog = Open();
    const QPoint start = dialog->pos();
    // Pressed on the bare surface, where no control takes the mouse and a dialog that can be
    // dragged would start to move.
    QTest::mousePress(dialog.get(), Qt::LeftButton, {}, Surface());
    QTest::mouseMove(dialog.get(), Surface() + QPoint(30, 20));
    QTest::mouseRelease(dialog.get(), Qt::LeftButton, {}, Surface() + QPoint(30, 20));
    EXPECT_EQ(dialog->pos(), start);
}

TEST_F(CSettingDlgTest, TooltipsOnSaveAndClose) {
    auto dialog = Open();
    const ui::ToolTipCtrl* tips = dialog->ToolTips();
    ASSERT_NE(tips, nullptr);
    const struct {
        int id;
        bool tool;
    } cases[] = {{D::IDC_SAVE, true}, {D::IDC_BACK, false}, {D::IDC_CLOSE, true}, {D::IDC_CHANGE_START, false}};
    for (const auto& c : cases) {
        QTest::mouseMove(dialog->GetDlgItem(c.id), QPoint(5, 5));
        EXPECT_EQ(tips->Pending(), c.tool ? dialog->GetDlgItem(c.id) : nullptr) << c.id;
    }
}

TEST_F(CSettingDlgTest, Screenshots) {
    // Taken without a profile, so the first picture shows the defaults; the second has F5 captured
    // in the field but not saved.
    auto dialog = Open();
    ShootAndCheck(*dialog, QStringLiteral("settings"));
    Press(*dialog, D::IDC_CHANGE_START);
    QTest::keyClick(dialog->GetDlgItem(D::IDC_START_HOTKEY), Qt::Key_F5);
    ShootAndCheck(*dialog, QStringLiteral("settings-captured"));
}

}  // namespace
