/*
 * Checks how a version reply becomes the content of the about dialog, and which download addresses
 * are handed to the launcher. Check puts a prepared reply into the fake exchange; CheckVersion
 * then sends its request through the real client and reads that reply. The exchange keeps what was
 * posted and the scripted box keeps what was shown, so tests can look at both sides. The address
 * test needs no service and stands outside the fixture.
 */
#include "KESTROUI/service/VersionCheck.h"

#include "FakeHttpExchange.h"
#include "ServiceTestFixture.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/ScriptedMessageBox.h"

namespace {

class VersionCheckTest : public ServiceTestFixture {
protected:
    AboutContent Check(std::string body, int status = 200) {
        m_exchange.reply = {status, std::move(body)};
        return CheckVersion(m_client, m_box);
    }
    // Has to stay above m_client, which is built from it.
    FakeHttpExchange m_exchange;
    ServiceClient m_client{m_configuration, m_codePages, m_forms, m_exchange};
    // Hides the base fixture's secret box of the same name; m_forms was built with that one.
    ScriptedMessageBox m_box;
};

// When nothing is newer (needUpdate 0 or code 2222), the running version 1.0.1 is shown as the
// newest, even if the reply says 9.9.9, and a fixed text replaces the description. The address
// still comes from the reply.
TEST_F(VersionCheckTest, ReadsEachReplyAsTheAboutDialogShowsIt) {
    const std::u16string kNewest = u"已是最新版本";
    const struct {
        const char* name;
        // needUpdate takes effect here as a bare number with another member after it. Quoted or in
        // last place it enables nothing, though version and description still come through. The
        // garbage body is built with an explicit length because its leading zero byte would
        // otherwise end the string at once.
        std::string body;
        std::u16string newest;
        std::u16string description;
        bool enabled;
        std::u16string address;
        bool compulsory;
    } cases[] = {
        {"compulsory", R"({"errCode":"0","object":{"needUpdate":2,"version":"1.2.0","vDesc":"新","appUrl":"http://d/x"}})",
         u"1.2.0", u"新", true, u"http://d/x", true},
        {"offered without address", R"({"errCode":"0","object":{"needUpdate":1,"version":"1.1.0","vDesc":"d"}})",
         u"1.1.0", u"d", true, u"", false},
        {"up to date replaces the description",
         R"({"errCode":"0","object":{"needUpdate":0,"version":"9.9.9","vDesc":"d","appUrl":"http://d"}})", u"1.0.1",
         kNewest, false, u"http://d", false},
        {"needUpdate as the last member matches no level",
         R"({"errCode":"0","object":{"version":"1.1.0","vDesc":"d","needUpdate":2}})", u"1.1.0", u"d", false, u"",
         false},
        {"quoted needUpdate matches no level", R"({"errCode":"0","object":{"needUpdate":"1","version":"1.1.0"}})",
         u"1.1.0", u"", false, u"", false},
        {"missing fields are empty", R"({"errCode":"0"})", u"", u"", false, u"", false},
        {"nothing newer", R"({"errCode":"2222"})", u"1.0.1", kNewest, false, u"", false},
        {"logged in elsewhere", R"({"errCode":"1000"})", u"无法检测", u"用户已在其他PC上登录", false, u"", false},
        {"login expired", R"({"errCode":"3333"})", u"无法检测", u"登录过期，请重新登录", false, u"", false},
        {"other code", R"({"errCode":"4001"})", u"", u"", false, u"", false},
        {"garbage", std::string("\x00\xFF{\"errCode\":\"0\"}", 16), u"", u"", false, u"", false},
    };
    for (const auto& c : cases) {
        const AboutContent content = Check(c.body);
        EXPECT_EQ(content.currentVersion, u"1.0.1") << c.name;
        EXPECT_EQ(content.newestVersion, c.newest) << c.name;
        EXPECT_EQ(content.description, c.description) << c.name;
        EXPECT_EQ(content.updateEnabled, c.enabled) << c.name;
        EXPECT_EQ(content.downloadAddress, c.address) << c.name;
        EXPECT_EQ(content.compulsoryUpdateMessage.has_value(), c.compulsory) << c.name;
    }
    // The table records just whether there is a message. Its text is checked on the compulsory
    // reply, so that case must stay first.
    EXPECT_EQ(Check(cases[0].body).compulsoryUpdateMessage,
              std::optional<std::u16string>(u"您必须升级到1.2.0版本,否则您将无法上传Vomi!"));
    // Refusals by code, such as 1000 or 3333, are told in the content and open no box.
    EXPECT_TRUE(m_box.Boxes().empty());
}

TEST_F(VersionCheckTest, AFailedExchangeLeavesOnlyTheCurrentVersion) {
    // The body alone would count as a success; the status 500 keeps it from being read as one.
    const AboutContent afterStatus = Check(R"({"errCode":"0"})", 500);
    EXPECT_EQ(afterStatus.currentVersion, u"1.0.1");
    EXPECT_EQ(afterStatus.newestVersion, u"");
    EXPECT_FALSE(afterStatus.updateEnabled);
    // The reply with status 500 is still set, so the second box also shows that the transport
    // error goes before it.
    m_exchange.transportError = "Could not resolve host: nowhere";
    m_exchange.transportFailureKind = ports::HttpFailureKind::NameNotFound;
    const AboutContent afterTransport = CheckVersion(m_client, m_box);
    EXPECT_EQ(afterTransport.newestVersion, u"");
    ASSERT_EQ(m_box.Boxes().size(), 2u);
    EXPECT_EQ(m_box.Boxes()[0].text, u"无法连接服务器，错误码：500");
    EXPECT_EQ(m_box.Boxes()[1].text, u"无法解析服务器的名称或地址。（Could not resolve host: nowhere）");
}

TEST_F(VersionCheckTest, SendsTheRequestEvenWithoutAStoredToken) {
    Check(R"({"errCode":"4001"})");
    ASSERT_EQ(m_exchange.posted.size(), 1u);
    EXPECT_EQ(m_exchange.posted[0].path, "/vomi/app/vmuser/getPcNewVersion");
    // The token field is sent with nothing after the equals sign rather than left out, and it
    // comes last.
    EXPECT_TRUE(m_exchange.posted[0].body.ends_with("&pcAccessToken="));
}

// The scheme must be http or https in either letter case, with something after the slashes. A
// space in or before the address or a line break refuses it, while characters outside ASCII are
// accepted.
TEST(OpenDownloadAddress, OnlyWebAddressesReachTheBrowser) {
    const struct {
        std::u16string address;
        bool opened;
    } cases[] = {
        {u"http://127.0.0.1:8080/download", true},
        {u"https://vomicam.example/下载?v=1.2.0", true},
        {u"HTTPS://vomicam.example/", true},
        {u"", false},
        {u"http://", false},
        {u"/usr/bin/xterm", false},
        {u"file:///etc/passwd", false},
        {u"ftp://vomicam.example/setup", false},
        {u"javascript:alert(1)", false},
        {u"http://a b/", false},
        {u"http://a/\nb", false},
        {u" http://vomicam.example/", false},
    };
    for (const auto& c : cases) {
        // A new launcher for each case, so that its list holds this address or nothing.
        RecordingLauncher launcher;
        OpenDownloadAddress(launcher, c.address);
        ASSERT_EQ(launcher.opened.size(), c.opened ? 1u : 0u) << text::ToUtf8(c.address);
        if (c.opened) {
            EXPECT_EQ(launcher.opened[0], text::ToUtf8(c.address));
        }
    }
}

}  // namespace
