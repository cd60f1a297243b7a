#pragma once
#include <optional>
#include <string>

#include "LoginState.h"
#include "ServiceClient.h"
#include "platform/ports/AccountLabel.h"
#include "platform/ports/MessageBox.h"

// What the login dialog holds: the two edits and the two check boxes.
struct LoginInput {
    std::u16string userName;
    std::u16string password;
    bool remember = true;
    bool autoLogin = true;
};

struct LoginResult {
    bool succeeded = false;
    // The message line's new text, when the service refused the login.
    std::optional<std::u16string> messageLine;
};

// The login dialog's first contents: the check boxes from their flags, and the remembered
// user name and password when the remember flag is not 0.
LoginInput InitialLoginInput(const LoginState& state);

// The login command (the login button and the Enter key alike). On success it stores the
// token and nickname from the reply, then the user name, password, logged-in flag "1",
// automatic-login flag and remember flag, in that order; on any failure it stores nothing and
// the dialog stays open with the input in place. A status other than 200 and a transport
// failure are shown in a box on `owner`.
LoginResult LogIn(ServiceClient& client, const LoginState& state, ports::MessageBox& owner, const LoginInput& input);

// The start-up step: with the automatic-login flag on, renews the login with the stored token.
// Success stores the renewed token and nickname, writes the logged-in flag "1" and shows the
// nickname. Anything else writes "0"; a status other than 200 and a transport failure are
// shown in a box on `owner`, and start-up goes on.
void AutoLogin(ServiceClient& client, const LoginState& state, ports::MessageBox& owner, ports::AccountLabel& label);
