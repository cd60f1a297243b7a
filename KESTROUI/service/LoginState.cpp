/*
 * Gives typed access to the login values in the settings and keeps no copy of its own, so each
 * read asks the store again. Flags are written as 1 or 0 through m_settings, while texts go
 * through m_storedForms in a scrambled or a protected form.
 */
#include "LoginState.h"

#include "KESTROUI/settings/SettingsFiles.h"

bool LoginState::LoggedIn() const { return m_settings.Read(settings::kLoggedIn) == 1; }
bool LoginState::LoggedOut() const { return m_settings.Read(settings::kLoggedIn) == 0; }
void LoginState::SetLoggedIn(bool loggedIn) const { m_settings.Write(settings::kLoggedIn, loggedIn ? 1 : 0); }
// Any value but 0 counts as on here, so 2 is on, whereas LoggedIn needs exactly 1.
bool LoginState::AutoLoginAtStartup() const { return m_settings.Read(settings::kAutoLoginAtStartup) != 0; }
bool LoginState::AutoLoginInDialog() const { return m_settings.Read(settings::kAutoLoginInDialog) != 0; }
void LoginState::SetAutoLogin(bool on) const { m_settings.Write(settings::kAutoLoginAtStartup, on ? 1 : 0); }
bool LoginState::Remember() const { return m_settings.Read(settings::kRememberCredentials) != 0; }
void LoginState::SetRemember(bool on) const { m_settings.Write(settings::kRememberCredentials, on ? 1 : 0); }

void LoginState::StoreAccessToken(std::u16string_view token) const {
    m_storedForms.StoreProtected(settings::kAccessToken, token);
}
std::u16string LoginState::Nickname() const { return m_storedForms.LoadScrambled(settings::kNickname); }
void LoginState::StoreNickname(std::u16string_view nickname) const {
    m_storedForms.StoreScrambled(settings::kNickname, nickname);
}
std::u16string LoginState::UserName() const { return m_storedForms.LoadScrambled(settings::kUserName); }
void LoginState::StoreUserName(std::u16string_view userName) const {
    m_storedForms.StoreScrambled(settings::kUserName, userName);
}
// Loading and storing must use the same form: protected here, scrambled for the user name and
// nickname.
std::u16string LoginState::Password() const { return m_storedForms.LoadProtected(settings::kPassword); }
void LoginState::StorePassword(std::u16string_view password) const {
    m_storedForms.StoreProtected(settings::kPassword, password);
}

std::u16string NicknameLine(std::u16string_view nickname) { return u"昵称：" + std::u16string(nickname); }

// Shows what is stored, so a new nickname must be stored before this call.
void ShowNickname(const LoginState& state, ports::AccountLabel& label) {
    label.ShowAccount(NicknameLine(state.Nickname()));
}
