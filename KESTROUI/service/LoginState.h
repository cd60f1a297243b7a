#pragma once
#include <string>

#include "KESTROUI/settings/StoredForms.h"
#include "platform/ports/AccountLabel.h"

// The login state, kept only in the two state files: every read goes to the profiles.
class LoginState {
public:
    LoginState(const settings::SettingsFiles& settings, const StoredForms& storedForms)
        : m_settings(settings), m_storedForms(storedForms) {}

    // The main window's commands count the player as logged in when the flag reads 1; the
    // upload asks for a login only when it reads 0. Any other value is neither.
    bool LoggedIn() const;
    bool LoggedOut() const;
    void SetLoggedIn(bool loggedIn) const;
    // The automatic-login flag reads 0 when missing at start-up and 1 in the login dialog.
    bool AutoLoginAtStartup() const;
    bool AutoLoginInDialog() const;
    void SetAutoLogin(bool on) const;
    bool Remember() const;
    void SetRemember(bool on) const;

    void StoreAccessToken(std::u16string_view token) const;
    std::u16string Nickname() const;
    void StoreNickname(std::u16string_view nickname) const;
    std::u16string UserName() const;
    void StoreUserName(std::u16string_view userName) const;
    std::u16string Password() const;
    void StorePassword(std::u16string_view password) const;

private:
    const settings::SettingsFiles& m_settings;
    const StoredForms& m_storedForms;
};

// The account line for a nickname: "昵称：<nickname>".
std::u16string NicknameLine(std::u16string_view nickname);
// Shows the stored nickname on the account line.
void ShowNickname(const LoginState& state, ports::AccountLabel& label);
