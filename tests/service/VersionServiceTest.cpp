#include "KESTROUI/settings/SettingsFiles.h"
#include "StandInFixture.h"

namespace {

using VersionServiceTest = StandInFixture;

TEST_F(VersionServiceTest, OutcomesAgainstTheService) {
    const struct {
        const char* name;
        std::vector<std::string> options;
        bool logIn;
        std::u16string newest;
        std::u16string description;
        bool enabled;
        bool compulsory;
    } cases[] = {
        {"compulsory update", {"--newest-version", "1.2.0", "--need-update", "2", "--version-desc", "修复"}, true,
         u"1.2.0", u"修复", true, true},
        {"update offered", {"--newest-version", "1.1.0", "--need-update", "1", "--version-desc", "d"}, true, u"1.1.0",
         u"d", true, false},
        {"level 0", {"--newest-version", "1.1.0", "--need-update", "0"}, true, u"1.0.1", u"已是最新版本", false, false},
        {"nothing newer", {"--newest-version", "1.0.1"}, true, u"1.0.1", u"已是最新版本", false, false},
        {"expired login", {"--newest-version", "1.1.0", "--token-lifetime", "0"}, true, u"无法检测",
         u"登录过期，请重新登录", false, false},
        {"never logged in", {"--newest-version", "1.1.0"}, false, u"", u"", false, false},
    };
    for (const auto& c : cases) {
        // The stored token outlasts a restart of the service. The case that never logs in follows
        // one that did, and must not send that one's token.
        m_forms.StoreProtected(settings::kAccessToken, u"");
        StartService(c.options);
        if (c.logIn) {
            ASSERT_TRUE(LogInAs(u"player", u"vomicam").succeeded) << c.name;
        }
        const AboutContent content = CheckVersion(m_client, m_box);
        EXPECT_EQ(content.currentVersion, u"1.0.1") << c.name;
        EXPECT_EQ(content.newestVersion, c.newest) << c.name;
        EXPECT_EQ(content.description, c.description) << c.name;
        EXPECT_EQ(content.updateEnabled, c.enabled) << c.name;
        EXPECT_EQ(content.compulsoryUpdateMessage.has_value(), c.compulsory) << c.name;
    }
    // An expired or absent login is answered by a code in the reply, which opens no box; a failed
    // status does, as the last test shows.
    EXPECT_TRUE(m_box.Boxes().empty());
}

TEST_F(VersionServiceTest, ALoginElsewhereIsReportedAndChangesNoLoginState) {
    StartService({"--newest-version", "1.1.0"});
    ASSERT_TRUE(LogInAs(u"player", u"vomicam").succeeded);
    const std::u16string first = m_forms.ReadAccessToken();
    ASSERT_TRUE(LogInAs(u"player", u"vomicam").succeeded);
    // The second login made the first token stale. Putting the first one back lets this client act
    // as the PC that logged in earlier.
    m_forms.StoreProtected(settings::kAccessToken, first);

    const AboutContent content = CheckVersion(m_client, m_box);
    EXPECT_EQ(content.newestVersion, u"无法检测");
    EXPECT_EQ(content.description, u"用户已在其他PC上登录");
    // The check reports the other login but does not log this one out: state and token stay as
    // they were.
    EXPECT_TRUE(m_state.LoggedIn());
    EXPECT_EQ(m_forms.ReadAccessToken(), first);
}

TEST_F(VersionServiceTest, AStatusOtherThan200OpensWithTheCurrentVersionOnly) {
    StartService();
    // The section name is the last part of the version check's path. No login is needed, since the
    // status alone decides the outcome.
    m_service->Control("[getPcNewVersion]\nStatus=500\n");
    const AboutContent content = CheckVersion(m_client, m_box);
    EXPECT_EQ(content.currentVersion, u"1.0.1");
    EXPECT_EQ(content.newestVersion, u"");
    EXPECT_FALSE(content.updateEnabled);
    ASSERT_EQ(m_box.Boxes().size(), 1u);
    EXPECT_EQ(m_box.Boxes()[0].text, u"无法连接服务器，错误码：500");
}

}  // namespace
