/*
 * Runs the two ways to log in: LogIn with typed input and AutoLogin at start-up. Both send one
 * request, accept only reply code "0", and then pick the token and nickname out of the reply text
 * and write them through LoginState. The logged-in flag is written after those values. LogIn
 * leaves a failed attempt to its caller, while AutoLogin resets the flag itself.
 */
#include "Login.h"

#include "Md5.h"
#include "platform/profile/Utf16.h"

namespace {

constexpr std::size_t kValueLimit = 1024;

}  // namespace

LoginInput InitialLoginInput(const LoginState& state) {
    LoginInput input;
    input.remember = state.Remember();
    input.autoLogin = state.AutoLoginInDialog();
    if (input.remember) {
        input.userName = state.UserName();
        input.password = state.Password();
    }
    return input;
}

LoginResult LogIn(ServiceClient& client, const LoginState& state, ports::MessageBox& owner, const LoginInput& input) {
    CServiceRequest request = client.NewRequest();
    request.SetLoginName(input.userName);
    // The hash covers the password's code page bytes, not its UTF-16 form, so the same text can
    // give another hash under another code page.
    request.SetPassword(UpperMd5(ToNarrow(client.CodePages(), input.password)));
    const auto answer = client.Call(request, kUserLogin, owner, kCannotConnectMessage);
    if (!answer || !answer->text) return {};
    const ServiceReply& reply = *answer;
    if (!ReplyHasCode(reply, "0")) {
        if (ReplyHasCode(reply, "2233")) return {false, u"用户名不存在, 请重试！"};
        if (ReplyHasCode(reply, "2222")) return {false, u"密码错误, 请重试！"};
        return {false, u"用户名或密码错误, 请重试！"};
    }

    const std::string token = FindReplyValue(reply, "\"pcAccessToken\":\"", kValueLimit, '"');
    // An empty token keeps the stored one, and the login still counts.
    if (!token.empty()) state.StoreAccessToken(client.CodePages().FromAnsi(token));
    const std::string nickname = FindReplyValue(reply, "nickName\":\"", kValueLimit, '"');
    if (!nickname.empty()) state.StoreNickname(text::FromUtf8(nickname));

    state.StoreUserName(input.userName);
    state.StorePassword(input.password);
    state.SetLoggedIn(true);
    state.SetAutoLogin(input.autoLogin);
    state.SetRemember(input.remember);
    return {true, std::nullopt};
}

void AutoLogin(ServiceClient& client, const LoginState& state, ports::MessageBox& owner, ports::AccountLabel& label) {
    if (!state.AutoLoginAtStartup()) {
        state.SetLoggedIn(false);
        return;
    }
    CServiceRequest request = client.NewRequest();
    const auto answer = client.Call(request, kAutoLogin, owner, kCannotConnectMessage);
    // Also after a transport failure: a flag left at "1" by an earlier run would let the upload
    // go ahead with a dead token.
    if (!answer || !answer->text || !ReplyHasCode(*answer, "0")) {
        state.SetLoggedIn(false);
        return;
    }
    const ServiceReply& reply = *answer;
    // Here the token sits under object, not under pcAccessToken as in LogIn.
    const std::string token = FindReplyValue(reply, "\"object\":\"", kValueLimit, '"');
    if (!token.empty()) state.StoreAccessToken(client.CodePages().FromAnsi(token));
    const std::string nickname = FindReplyValue(reply, "nickName\":\"", kValueLimit, '"');
    if (!nickname.empty()) {
        const std::u16string text = text::FromUtf8(nickname);
        label.ShowAccount(NicknameLine(text));
        state.StoreNickname(text);
    }
    state.SetLoggedIn(true);
    // Reads the nickname back from the store, so the label is also set when the reply carried
    // none.
    ShowNickname(state, label);
}
