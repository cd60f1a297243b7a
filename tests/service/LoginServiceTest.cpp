#include "KESTROUI/settings/SettingsFiles.h"
#include "StandInFixture.h"

namespace {

using LoginServiceTest = StandInFixture;

TEST_F(LoginServiceTest, ASuccessfulLoginStoresTheWholeLoginState) {
    StartService();
    const LoginResult result = LogInAs(u"player", u"vomicam", /*remember=*/false, /*autoLogin=*/true);
    EXPECT_TRUE(result.succeeded);
    EXPECT_FALSE(result.messageLine);
    EXPECT_EQ(m_forms.ReadAccessToken().size(), 32u);
    EXPECT_EQ(m_state.Nickname(), u"召唤师");
    EXPECT_EQ(m_state.UserName(), u"player");
    // The name and password are stored even though remember is off. The flag takes effect later,
    // when InitialLoginInput leaves both fields empty.
    EXPECT_EQ(m_state.Password(), u"vomicam");
    EXPECT_TRUE(m_state.LoggedIn());
    EXPECT_TRUE(m_state.AutoLoginAtStartup());
    EXPECT_FALSE(m_state.Remember());
    EXPECT_TRUE(m_box.Boxes().empty());

    // Not remembered: the next dialog opens with the box clear and empty fields.
    const LoginInput next = InitialLoginInput(m_state);
    EXPECT_FALSE(next.remember);
    EXPECT_TRUE(next.autoLogin);
    EXPECT_EQ(next.userName, u"");
    EXPECT_EQ(next.password, u"");
}

// With nothing stored, both choices default to on. Compare the automatic login itself, which
// treats a setting that was never written as off.
TEST_F(LoginServiceTest, WithoutStateFilesTheDialogOpensWithBothBoxesTicked) {
    const LoginInput input = InitialLoginInput(m_state);
    EXPECT_TRUE(input.remember);
    EXPECT_TRUE(input.autoLogin);
    EXPECT_EQ(input.userName, u"");
}

TEST_F(LoginServiceTest, ANameWithFormCharactersAndChineseLogsIn) {
    StartService();
    // The characters & and = go into the form unescaped, so this also shows that the service can
    // still find the end of the name.
    EXPECT_TRUE(LogInAs(u"名字&=x", u"密码").succeeded);
    EXPECT_EQ(m_state.Nickname(), u"nick");
    EXPECT_EQ(InitialLoginInput(m_state).userName, u"名字&=x");
}

TEST_F(LoginServiceTest, ARefusedLoginShowsItsTextAndStoresNothing) {
    StartService();
    // The emoji has no place in the code page and is sent as a question mark. The service
    // therefore looks up "player?", which it does not know, instead of "player".
    const struct {
        const char* name;
        std::u16string user;
        std::u16string password;
        std::u16string line;
    } cases[] = {
        {"unknown user", u"nobody", u"vomicam", u"用户名不存在, 请重试！"},
        {"wrong password", u"player", u"wrong", u"密码错误, 请重试！"},
        {"name outside the code page is another user", u"player\U0001F600", u"vomicam", u"用户名不存在, 请重试！"},
    };
    for (const auto& c : cases) {
        const LoginResult result = LogInAs(c.user, c.password);
        EXPECT_FALSE(result.succeeded) << c.name;
        EXPECT_EQ(result.messageLine, c.line) << c.name;
    }
    // Checked after the whole loop: none of the refusals may leave a state file behind.
    EXPECT_FALSE(StateFilesExist());
    EXPECT_TRUE(m_box.Boxes().empty());
}

TEST_F(LoginServiceTest, AWrongSignatureIsRefusedWithTheGeneralText) {
    // The service checks with another secret, so the signature does not match although the name
    // and password are right. The text differs from those for an unknown user and a wrong
    // password.
    StartService({"--secret", "AnotherSecretThatTheClientLacks"});
    const LoginResult result = LogInAs(u"player", u"vomicam");
    EXPECT_FALSE(result.succeeded);
    EXPECT_EQ(result.messageLine, u"用户名或密码错误, 请重试！");
    EXPECT_FALSE(StateFilesExist());
}

TEST_F(LoginServiceTest, AStatusOtherThan200IsShownWithItsNumberAndStoresNothing) {
    StartService();
    for (int status : {500, 404}) {
        m_service->Control("[pcUserLogin]\nStatus=" + std::to_string(status) + "\n");
        // A fresh box per status keeps the count at one, which is why LogIn is called directly
        // with its own box here.
        ScriptedMessageBox box;
        const LoginResult result = LogIn(m_client, m_state, box, LoginInput{u"player", u"vomicam", true, true});
        EXPECT_FALSE(result.succeeded);
        EXPECT_FALSE(result.messageLine);
        ASSERT_EQ(box.Boxes().size(), 1u) << status;
        const std::string number = std::to_string(status);
        // The digits are ASCII, so copying them char by char gives valid UTF-16: status 500 ends
        // the text with "500".
        EXPECT_EQ(box.Boxes()[0].text, u"无法连接服务器，错误码：" + std::u16string(number.begin(), number.end()));
    }
    EXPECT_FALSE(StateFilesExist());
}

TEST_F(LoginServiceTest, AnEmptyReplyFailsWithoutAWord) {
    StartService();
    m_service->Control("[pcUserLogin]\nEmptyBody=1\n");
    const LoginResult result = LogInAs(u"player", u"vomicam");
    EXPECT_FALSE(result.succeeded);
    // An empty body with status 200 gives neither a line nor a box, so the caller learns of the
    // failure from succeeded alone.
    EXPECT_FALSE(result.messageLine);
    EXPECT_TRUE(m_box.Boxes().empty());
    EXPECT_FALSE(StateFilesExist());
}

TEST_F(LoginServiceTest, ASuccessWithoutTokenKeepsTheStoredOne) {
    StartService();
    // The reply reports success but holds no token. The earlier token must survive, while the
    // nickname from the same reply is still taken over.
    m_forms.StoreProtected(settings::kAccessToken, u"earlier");
    m_service->Control("[pcUserLogin]\nBody={\"errCode\":\"0\",\"object\":{\"nickName\":\"x\"}}\n");
    EXPECT_TRUE(LogInAs(u"player", u"vomicam").succeeded);
    EXPECT_EQ(m_forms.ReadAccessToken(), u"earlier");
    EXPECT_EQ(m_state.Nickname(), u"x");
}

TEST_F(LoginServiceTest, AnUnreachableServiceIsShownAndTheLoginStaysOpen) {
    // Nothing listens on this test's address.
    const LoginResult result = LogInAs(u"player", u"vomicam");
    EXPECT_FALSE(result.succeeded);
    EXPECT_FALSE(result.messageLine);
    ASSERT_EQ(m_box.Boxes().size(), 1u);
    // Just the beginning is compared, because the part in brackets is the system's own detail and
    // varies.
    EXPECT_TRUE(m_box.Boxes()[0].text.starts_with(u"无法连接到服务器。（")) << text::ToUtf8(m_box.Boxes()[0].text);
    EXPECT_FALSE(StateFilesExist());
}

TEST_F(LoginServiceTest, TheTokenFromALoginIsWhatTheNextAutomaticLoginSends) {
    StartService();
    ASSERT_TRUE(LogInAs(u"player", u"vomicam").succeeded);
    const std::u16string first = m_forms.ReadAccessToken();
    // Cleared so that the later check proves AutoLogin set it and not the login before.
    m_state.SetLoggedIn(false);

    AutoLogin(m_client, m_state, m_box, m_label);
    EXPECT_TRUE(m_state.LoggedIn());
    const std::u16string renewed = m_forms.ReadAccessToken();
    EXPECT_NE(renewed, first);
    ASSERT_FALSE(m_label.shown.empty());
    EXPECT_EQ(m_label.shown.back(), u"昵称：召唤师");

    // The renewed token works; the replaced one no longer does.
    AutoLogin(m_client, m_state, m_box, m_label);
    EXPECT_TRUE(m_state.LoggedIn());
    // The second automatic login replaced the renewed token in its turn. Putting the used one back
    // makes the third attempt fail, which shows that a token is good for one automatic login. The
    // refusal is silent.
    m_forms.StoreProtected(settings::kAccessToken, renewed);
    AutoLogin(m_client, m_state, m_box, m_label);
    EXPECT_FALSE(m_state.LoggedIn());
    EXPECT_TRUE(m_box.Boxes().empty());
}

TEST_F(LoginServiceTest, ANicknameOf511UnitsComesBackWhole) {
    StartService();
    ASSERT_TRUE(LogInAs(u"long", u"pw").succeeded);
    // The label text is three units longer than the nickname, 514 in all, and must not be cut
    // either.
    EXPECT_EQ(m_state.Nickname(), std::u16string(511, u'n'));
    ShowNickname(m_state, m_label);
    ASSERT_EQ(m_label.shown.size(), 1u);
    EXPECT_EQ(m_label.shown.back(), u"昵称：" + std::u16string(511, u'n'));
}

TEST_F(LoginServiceTest, AutomaticLoginOffWritesLoggedOutAndSendsNothing) {
    // Automatic login was not switched on, so AutoLogin has to overwrite this leftover value
    // without asking the service.
    m_state.SetLoggedIn(true);
    AutoLogin(m_client, m_state, m_box, m_label);  // nothing listens: a request would show a box
    EXPECT_FALSE(m_state.LoggedIn());
    EXPECT_TRUE(m_box.Boxes().empty());
    EXPECT_TRUE(m_label.shown.empty());
}

TEST_F(LoginServiceTest, AFailedAutomaticLoginWritesLoggedOutAndKeepsTheRest) {
    StartService();
    m_state.SetAutoLogin(true);
    m_state.SetLoggedIn(true);  // left over from an earlier run
    // A stored nickname stays after a refusal, but it is not shown on the label.
    m_state.StoreNickname(u"old");
    AutoLogin(m_client, m_state, m_box, m_label);  // no token stored: the service refuses
    EXPECT_FALSE(m_state.LoggedIn());
    EXPECT_EQ(m_state.Nickname(), u"old");
    EXPECT_TRUE(m_label.shown.empty());
    EXPECT_TRUE(m_box.Boxes().empty());
}

TEST_F(LoginServiceTest, AnAutomaticLoginThatCannotReachTheServiceShowsWhyAndWritesLoggedOut) {
    m_state.SetAutoLogin(true);
    m_state.SetLoggedIn(true);
    // An unreachable service says nothing about the token, so it is kept for a later start. Unlike
    // a refusal, this failure opens a box.
    m_forms.StoreProtected(settings::kAccessToken, u"kept");
    AutoLogin(m_client, m_state, m_box, m_label);
    EXPECT_FALSE(m_state.LoggedIn());
    EXPECT_EQ(m_forms.ReadAccessToken(), u"kept");
    ASSERT_EQ(m_box.Boxes().size(), 1u);
    EXPECT_TRUE(m_box.Boxes()[0].text.starts_with(u"无法连接到服务器。（")) << text::ToUtf8(m_box.Boxes()[0].text);
}

TEST_F(LoginServiceTest, AnAutomaticLoginWithANonsenseHostWritesLoggedOutSilently) {
    // Neither host gives an address that parses, so nothing is sent and no box appears, in
    // contrast to a valid address where nobody answers.
    for (const char* host : {"", "no such host!"}) {
        SetConfiguration(u"Service", u"Host", host);
        m_state.SetAutoLogin(true);
        // Set again in each round, because the AutoLogin before has already written false.
        m_state.SetLoggedIn(true);
        AutoLogin(m_client, m_state, m_box, m_label);
        EXPECT_FALSE(m_state.LoggedIn()) << host;
    }
    EXPECT_TRUE(m_box.Boxes().empty());
}

TEST_F(LoginServiceTest, AnAutomaticLoginTakesNoTokenFromANestedObject) {
    StartService();
    ASSERT_TRUE(LogInAs(u"player", u"vomicam").succeeded);
    const std::u16string token = m_forms.ReadAccessToken();
    // The object is a nested one here and not a quoted text, so no token is found in it and the
    // stored one stays. The nickname is cut at the first quote character, escaped or not, which
    // leaves the letter and the backslash.
    m_service->Control("[pcAutoLogin]\nBody={\"errCode\":\"0\",\"object\":{\"t\":\"x\"},\"nickName\":\"a\\\"b\"}\n");
    AutoLogin(m_client, m_state, m_box, m_label);
    EXPECT_TRUE(m_state.LoggedIn());
    EXPECT_EQ(m_forms.ReadAccessToken(), token);
    EXPECT_EQ(m_state.Nickname(), u"a\\");
}

}  // namespace
