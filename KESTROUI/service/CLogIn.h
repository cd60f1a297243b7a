#pragma once
#include "KESTROUI/service/Login.h"
#include "KESTROUI/ui/CSkinnedDialog.h"

// The login dialog. The login button and the Enter key, wherever the focus is, run the login;
// a success stores the login state and ends the dialog with OK, anything else leaves it open
// with the input in place. The close and back buttons end it with the cancel result.
class CLogIn : public CSkinnedDialog {
public:
    static constexpr int IDC_USER_NAME = 1030;
    static constexpr int IDC_PASSWORD = 1031;
    static constexpr int IDC_MESSAGE = 1034;
    static constexpr int IDC_REMEMBER = 1035;
    static constexpr int IDC_AUTO_LOGIN = 1036;
    static constexpr int IDC_LOGIN = 1006;
    static constexpr int IDC_CLOSE = 1009;
    static constexpr int IDC_BACK = 1059;
    static constexpr int IDC_USER_NAME_LABEL = 1047;
    static constexpr int IDC_PASSWORD_LABEL = 1048;
    static constexpr int IDC_REMEMBER_LABEL = 1049;
    static constexpr int IDC_AUTO_LOGIN_LABEL = 1050;
    static constexpr int IDC_REGISTER = 1029;

    // client and state are the composition root's; boxes also shows the exchange's failures.
    CLogIn(ServiceClient& client, const LoginState& state, ports::MessageBox& boxes,
           ports::TimerHost* timers = nullptr);

protected:
    bool OnInitDialog() override;
    bool PreTranslateMessage(const ui::Msg& msg) override;

private:
    void OnLogin();

    ServiceClient& m_client;
    const LoginState& m_state;
    ports::MessageBox& m_boxes;
};
