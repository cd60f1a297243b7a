// The login dialog against the stand-in service on this test's own loopback address.
#include "KESTROUI/service/CLogIn.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "../service/StandInFixture.h"
#include "DialogShots.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "tests/support/FakeTimerHost.h"

using D = CLogIn;

namespace {

// Dialogs opened in one test share the fixture's state and message box: what one login stores, the
// next dialog reads, and boxes add up over the rounds of a loop. Opening does not start the
// service; a test that needs answers calls StartService first.
class CLogInTest : public StandInFixture {
protected:
    std::unique_ptr<D> Open() {
        auto dialog = std::make_unique<D>(m_client, m_state, m_box, &m_timers);
        dialog->Create();
        dialog->show();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the dialog. Waiting for the window lets clicks and screenshots meet one that is
        // really on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    // Both fields are cleared first because a dialog may open filled in. In the success test the
    // second round starts with "player" already there, and typing alone would add to it.
    static void Type(D& dialog, const QString& name, const QString& password) {
        dialog.Item<QLineEdit>(D::IDC_USER_NAME)->clear();
        dialog.Item<QLineEdit>(D::IDC_PASSWORD)->clear();
        QTest::keyClicks(dialog.GetDlgItem(D::IDC_USER_NAME), name);
        QTest::keyClicks(dialog.GetDlgItem(D::IDC_PASSWORD), password);
    }
    static void SetBoxes(D& dialog, bool remember, bool autoLogin) {
        dialog.CheckDlgButton(D::IDC_REMEMBER, remember);
        dialog.CheckDlgButton(D::IDC_AUTO_LOGIN, autoLogin);
    }
    // The click is handled before this returns, so a test can check the outcome of a login on the
    // next line without waiting.
    static void Press(D& dialog, int id) { QTest::mouseClick(dialog.GetDlgItem(id), Qt::LeftButton); }
    static QString Text(const D& dialog, int id) { return QString::fromStdU16String(dialog.GetDlgItemText(id)); }
    // Reads the stored setting, not the dialog's check box, so it shows what a login really left
    // behind.
    int Flag(const settings::IntSetting& setting) const { return m_settings.Read(setting); }

    // A member, so that it outlives the dialogs, which are locals of the tests and are given its
    // address.
    FakeTimerHost m_timers;
};

// The service is not started here: opening the dialog needs no answer from it, and an empty store
// means ticked boxes, not unticked ones.
TEST_F(CLogInTest, WithoutStateFilesBothBoxesAreTickedAndTheFieldsEmpty) {
    auto dialog = Open();
    EXPECT_TRUE(dialog->IsDlgButtonChecked(D::IDC_REMEMBER));
    EXPECT_TRUE(dialog->IsDlgButtonChecked(D::IDC_AUTO_LOGIN));
    EXPECT_EQ(Text(*dialog, D::IDC_USER_NAME), QString());
    EXPECT_EQ(Text(*dialog, D::IDC_PASSWORD), QString());
    EXPECT_EQ(Text(*dialog, D::IDC_MESSAGE), QString());
    EXPECT_EQ(dialog->Item<QLineEdit>(D::IDC_PASSWORD)->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(dialog->GetDlgItem(D::IDC_REGISTER)->isVisible());
    ShootAndCheck(*dialog, QStringLiteral("login"));
}

TEST_F(CLogInTest, ASuccessWithEachBoxCombinationStoresTheStateAndEndsWithOk) {
    StartService();
    const struct {
        bool remember;
        bool autoLogin;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        // The rounds share m_state. Without the reset, the LoggedIn check below could pass on the
        // login of the round before.
        m_state.SetLoggedIn(false);
        auto dialog = Open();
        Type(*dialog, QStringLiteral("player"), QStringLiteral("vomicam"));
        SetBoxes(*dialog, c.remember, c.autoLogin);
        Press(*dialog, D::IDC_LOGIN);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), ui::IDOK);
        EXPECT_TRUE(m_state.LoggedIn());
        EXPECT_EQ(Flag(settings::kAutoLoginInDialog), c.autoLogin ? 1 : 0);
        EXPECT_EQ(Flag(settings::kRememberCredentials), c.remember ? 1 : 0);
        EXPECT_EQ(m_state.Nickname(), u"召唤师");
        EXPECT_FALSE(m_forms.ReadAccessToken().empty());
        // Stored whatever the box says; the box only decides whether the next dialog fills them in.
        EXPECT_EQ(m_state.UserName(), u"player");
        EXPECT_EQ(m_state.Password(), u"vomicam");

        // A second dialog shows what was stored, not what the first one still holds. For {false,
        // true} it opens with auto-login ticked, remember unticked and both fields empty, although
        // the name and password are in the state.
        auto next = Open();
        EXPECT_EQ(next->IsDlgButtonChecked(D::IDC_REMEMBER), c.remember);
        EXPECT_EQ(next->IsDlgButtonChecked(D::IDC_AUTO_LOGIN), c.autoLogin);
        EXPECT_EQ(Text(*next, D::IDC_USER_NAME), c.remember ? QStringLiteral("player") : QString());
        EXPECT_EQ(Text(*next, D::IDC_PASSWORD), c.remember ? QStringLiteral("vomicam") : QString());
        if (c.remember && c.autoLogin) ShootAndCheck(*next, QStringLiteral("login-remembered"));
    }
    // A successful login reports nothing by message box, in any of the four rounds.
    EXPECT_TRUE(m_box.Boxes().empty());
}

// The first two rows get the service's own answer to a wrong name or password. The last row sends
// the right ones and has the answer replaced by errCode 9, a code other than those two, to reach
// the general line.
TEST_F(CLogInTest, EachRefusalShowsItsLineAndKeepsTheDialogAndTheInput) {
    StartService();
    const struct {
        const char* shot;
        QString name;
        QString password;
        const char* control;
        QString line;
    } cases[] = {
        {"login-no-such-user", QStringLiteral("nobody"), QStringLiteral("vomicam"), "",
         QStringLiteral("用户名不存在, 请重试！")},
        {"login-wrong-password", QStringLiteral("player"), QStringLiteral("wrong"), "",
         QStringLiteral("密码错误, 请重试！")},
        {"login-refused", QStringLiteral("player"), QStringLiteral("vomicam"),
         "[pcUserLogin]\nBody={\"errCode\":\"9\"}\n", QStringLiteral("用户名或密码错误, 请重试！")},
    };
    for (const auto& c : cases) {
        m_service->Control(c.control);
        auto dialog = Open();
        Type(*dialog, c.name, c.password);
        Press(*dialog, D::IDC_LOGIN);
        EXPECT_TRUE(dialog->isVisible()) << c.shot;
        EXPECT_EQ(Text(*dialog, D::IDC_MESSAGE), c.line) << c.shot;
        EXPECT_EQ(Text(*dialog, D::IDC_USER_NAME), c.name) << c.shot;
        EXPECT_EQ(Text(*dialog, D::IDC_PASSWORD), c.password) << c.shot;
        ShootAndCheck(*dialog, QString::fromLatin1(c.shot));
        // Ends the round by cancelling, so the check after the loop also covers that a refused and
        // then cancelled login stores nothing.
        dialog->EndDialog(ui::IDCANCEL);
    }
    EXPECT_FALSE(StateFilesExist());
    // Refusals go to the dialog's message line; the message box is kept for connection and status
    // failures.
    EXPECT_TRUE(m_box.Boxes().empty());
}

TEST_F(CLogInTest, EnterAnywhereLogsInAndNeverEndsTheDialogLoggedOut) {
    StartService();
    // The check boxes are included because Enter must log in from there too. The wrong password
    // tells the cases apart: a dialog that merely ended on Enter would be hidden and show no
    // refusal line.
    for (int focus : {D::IDC_USER_NAME, D::IDC_PASSWORD, D::IDC_REMEMBER, D::IDC_AUTO_LOGIN}) {
        auto dialog = Open();
        Type(*dialog, QStringLiteral("player"), QStringLiteral("wrong"));
        dialog->GotoDlgCtrl(focus);
        QTest::keyClick(dialog->GetDlgItem(focus), Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible()) << focus;
        EXPECT_EQ(Text(*dialog, D::IDC_MESSAGE), QStringLiteral("密码错误, 请重试！")) << focus;
        dialog->EndDialog(ui::IDCANCEL);
    }
    EXPECT_FALSE(StateFilesExist());

    auto dialog = Open();
    Type(*dialog, QStringLiteral("player"), QStringLiteral("vomicam"));
    // Qt reports the keypad's Enter as a key of its own, Key_Enter, and not as the Key_Return used
    // above, so it needs a separate check.
    QTest::keyClick(dialog->GetDlgItem(D::IDC_PASSWORD), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), ui::IDOK);
    EXPECT_TRUE(m_state.LoggedIn());
}

TEST_F(CLogInTest, ATransportFailureIsShownAndKeepsTheDialogOpenByButtonAndByEnter) {
    // No service runs on this test's address: the connection is refused.
    for (bool byEnter : {false, true}) {
        auto dialog = Open();
        Type(*dialog, QStringLiteral("player"), QStringLiteral("vomicam"));
        if (byEnter) QTest::keyClick(dialog->GetDlgItem(D::IDC_PASSWORD), Qt::Key_Return);
        else Press(*dialog, D::IDC_LOGIN);
        EXPECT_TRUE(dialog->isVisible()) << byEnter;
        EXPECT_EQ(Text(*dialog, D::IDC_USER_NAME), QStringLiteral("player")) << byEnter;
        EXPECT_EQ(Text(*dialog, D::IDC_PASSWORD), QStringLiteral("vomicam")) << byEnter;
        // The message line stays empty because this failure is told in a box, unlike a refusal by
        // the service.
        EXPECT_EQ(Text(*dialog, D::IDC_MESSAGE), QString()) << byEnter;
        dialog->EndDialog(ui::IDCANCEL);
    }
    // Two rounds, two boxes: one attempt gives exactly one box, also when Enter starts it.
    ASSERT_EQ(m_box.Boxes().size(), 2u);
    // Only the beginning is compared; the text inside the bracket is left open.
    for (const auto& shown : m_box.Boxes()) EXPECT_TRUE(shown.text.starts_with(u"无法连接到服务器。（"));
    EXPECT_FALSE(StateFilesExist());
}

TEST_F(CLogInTest, AStatusOtherThan200IsShownWithItsNumberAndTheDialogStays) {
    StartService();
    // The name and password below are right, so the status alone makes this login fail.
    m_service->Control("[pcUserLogin]\nStatus=500\n");
    auto dialog = Open();
    Type(*dialog, QStringLiteral("player"), QStringLiteral("vomicam"));
    Press(*dialog, D::IDC_LOGIN);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(m_box.Boxes().size(), 1u);
    EXPECT_EQ(m_box.Boxes()[0].text, u"无法连接服务器，错误码：500");
    EXPECT_FALSE(StateFilesExist());
}

TEST_F(CLogInTest, TooltipsOnLoginAndClose) {
    auto dialog = Open();
    const ui::ToolTipCtrl* tips = dialog->ToolTips();
    ASSERT_NE(tips, nullptr);
    const struct {
        // The back button has no tooltip and stands between two that have one: moving onto it must
        // clear the tip that was pending for the login button.
        int id;
        bool tool;
    } cases[] = {{D::IDC_LOGIN, true}, {D::IDC_BACK, false}, {D::IDC_CLOSE, true}};
    for (const auto& c : cases) {
        QTest::mouseMove(dialog->GetDlgItem(c.id), QPoint(5, 5));
        EXPECT_EQ(tips->Pending(), c.tool ? dialog->GetDlgItem(c.id) : nullptr) << c.id;
    }
}

TEST_F(CLogInTest, CloseAndBackEndWithCancelAndStoreNothing) {
    // The service runs and the typed login is valid, so a button that logged in by mistake would
    // leave state files behind.
    StartService();
    for (int id : {D::IDC_CLOSE, D::IDC_BACK}) {
        auto dialog = Open();
        Type(*dialog, QStringLiteral("player"), QStringLiteral("vomicam"));
        Press(*dialog, id);
        EXPECT_FALSE(dialog->isVisible()) << id;
        EXPECT_EQ(dialog->result(), ui::IDCANCEL) << id;
    }
    EXPECT_FALSE(StateFilesExist());
}

}  // namespace
