/*
 * Collects a user name, a password and two choices, and hands them to LogIn, which does the
 * exchange and the storing. OnInitDialog fills the controls from the stored state once; after that
 * the controls alone hold the input until OnLogin reads them. The login button and Enter both end
 * in OnLogin, and the dialog closes with OK only when LogIn reports success.
 */
#include "CLogIn.h"

#include "KESTROUI/ui/CRozBitmapButton.h"
#include "KESTROUI/ui/CTranspStatic.h"

namespace {

using D = CLogIn;

ui::DialogTemplate LoginTemplate() {
    using ui::ControlKind;
    return {188, {243, 167}, ui::FrameKind::Popup, {},
            {
                {D::IDC_USER_NAME_LABEL, ControlKind::Static, u"用户名", {40, 47, 34, 10}, true, true,
                 ui::SS_CENTERIMAGE},
                {D::IDC_USER_NAME, ControlKind::Edit, {}, {76, 45, 124, 13}},
                {D::IDC_PASSWORD_LABEL, ControlKind::Static, u"密    码", {40, 66, 34, 10}, true, true,
                 ui::SS_CENTERIMAGE},
                {D::IDC_PASSWORD, ControlKind::Edit, {}, {76, 64, 124, 13}, true, true, ui::ES_PASSWORD},
                {D::IDC_MESSAGE, ControlKind::Static, {}, {40, 81, 160, 10}, true, true, ui::SS_CENTER},
                {D::IDC_REMEMBER, ControlKind::CheckBox, {}, {40, 97, 10, 10}},
                {D::IDC_REMEMBER_LABEL, ControlKind::Static, u"记住用户名和密码", {52, 98, 76, 10}},
                {D::IDC_AUTO_LOGIN, ControlKind::CheckBox, {}, {140, 97, 10, 10}},
                {D::IDC_AUTO_LOGIN_LABEL, ControlKind::Static, u"自动登录", {152, 98, 50, 10}},
                {D::IDC_LOGIN, ControlKind::PushButton, u"登录", {42, 121, 160, 27}},
                {D::IDC_CLOSE, ControlKind::PushButton, u"取消", {223, 4, 17, 15}},
                {D::IDC_BACK, ControlKind::PushButton, u"back", {4, 5, 17, 14}},
                {D::IDC_REGISTER, ControlKind::PushButton, u"注册", {190, 150, 40, 12}, false},
            }};
}

}  // namespace

// The client, state and boxes are kept as references, so they must outlive the dialog.
CLogIn::CLogIn(ServiceClient& client, const LoginState& state, ports::MessageBox& boxes, ports::TimerHost* timers)
    // The message line, the one plain label here, is drawn onto the picture like the About
    // dialog's: the default grey box over the dark skin read as a broken field.
    : CSkinnedDialog(LoginTemplate(), {191, true, true}, boxes, timers), m_client(client), m_state(state),
      m_boxes(boxes) {
    OnCommand(IDC_LOGIN, [this] { OnLogin(); });
    MapCancel(IDC_CLOSE);
    MapCancel(IDC_BACK);
    // Present in the template, without an action.
    OnCommand(IDC_REGISTER, [] {});
}

bool CLogIn::OnInitDialog() {
    for (int id : {IDC_USER_NAME_LABEL, IDC_PASSWORD_LABEL, IDC_REMEMBER_LABEL, IDC_AUTO_LOGIN_LABEL})
        Attach<CTranspStatic>(id, 1);
    CenterWindow();
    const LoginInput initial = InitialLoginInput(m_state);
    CheckDlgButton(IDC_REMEMBER, initial.remember);
    CheckDlgButton(IDC_AUTO_LOGIN, initial.autoLogin);
    // With remember off, InitialLoginInput leaves both texts empty and the edits aren't touched.
    if (initial.remember) {
        SetDlgItemText(IDC_USER_NAME, initial.userName);
        SetDlgItemText(IDC_PASSWORD, initial.password);
    }
    struct Pictures { int id, normal, pressed, hover; };
    // Pressed comes before hover here, in the argument order of LoadBitmaps; swapping two numbers
    // would show the wrong picture without any error.
    for (const Pictures& b : {Pictures{IDC_LOGIN, 218, 239, 219}, Pictures{IDC_CLOSE, 172, 182, 173},
                              Pictures{IDC_BACK, 236, 238, 237}}) {
        auto* button = Attach<CRozBitmapButton>(b.id);
        button->LoadBitmaps(b.normal, b.pressed, b.hover);
        button->SizeToContent();
    }
    SetupToolTips({{IDC_LOGIN, u"登录"}, {IDC_CLOSE, u"取消"}});
    return true;
}

bool CLogIn::PreTranslateMessage(const ui::Msg& msg) {
    // The base class sees every message first, but its result isn't used: only Enter, key code 13,
    // is reported as handled.
    CSkinnedDialog::PreTranslateMessage(msg);
    if (msg.message != ui::WM_KEYDOWN || msg.wParam != 13) return false;
    // Never on to the default OK, which would end the dialog without a login.
    OnLogin();
    return true;
}

void CLogIn::OnLogin() {
    const LoginInput input{GetDlgItemText(IDC_USER_NAME),
                           GetDlgItemText(IDC_PASSWORD), IsDlgButtonChecked(IDC_REMEMBER),
                           IsDlgButtonChecked(IDC_AUTO_LOGIN)};
    const LoginResult result = LogIn(m_client, m_state, m_boxes, input);
    // A missing messageLine, as after a failed connection, leaves the line's present text alone; a
    // refusal such as a wrong password replaces it.
    if (result.messageLine) SetDlgItemText(IDC_MESSAGE, *result.messageLine);
    // By now LogIn has written the logged-in flag, so the caller can read it once the dialog ends.
    if (result.succeeded) EndDialog(ui::IDOK);
}
