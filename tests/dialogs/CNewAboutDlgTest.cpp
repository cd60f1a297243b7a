// The About dialog against the stand-in service, and the site pages beside it.
#include "KESTROUI/service/CNewAboutDlg.h"

#include <curl/curl.h>

#include <QTest>

#include "../service/StandInFixture.h"
#include "DialogShots.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "KESTROUI/ui/CRozBitmapButton.h"
#include "tests/support/FakeTimerHost.h"
#include "tests/support/RecordingLauncher.h"

using D = CNewAboutDlg;

namespace {

// A status of 0 means that no complete answer came, so a check for 200 also catches a failed
// connection. The body may then hold only a part.
struct Page {
    long status = 0;
    std::string body;
};

// A plain GET, as a browser opening the address would make.
Page Get(const std::string& address) {
    Page page;
    CURL* curl = curl_easy_init();
    if (!curl) return page;
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    // The star switches proxies off for all hosts, whatever the environment sets, so the request
    // goes straight to this test's own address.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &page.body);
    // The plus turns the lambda into a plain function pointer, which curl's variadic call needs.
    // The body may come in several pieces, hence the append, and returning anything but the full
    // byte count would make curl abort the transfer.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* body) {
        static_cast<std::string*>(body)->append(data, size * count);
        return size * count;
    });
    // An HTTP error such as 404 still counts as CURLE_OK here and keeps its number; only a failed
    // transfer leaves 0.
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &page.status);
    curl_easy_cleanup(curl);
    return page;
}

class CNewAboutDlgTest : public StandInFixture {
protected:
    // The version check is finished when Create returns, so the box count is taken between Create
    // and show. Counting later could not tell a box shown before the dialog from one shown after
    // it.
    std::unique_ptr<D> Open() {
        auto dialog = std::make_unique<D>(m_client, m_launcher, m_box, &m_timers);
        dialog->Create();
        // Everything the check shows is there before the dialog is.
        m_boxesBeforeShown = m_box.Boxes().size();
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    static QString Text(const D& dialog, int id) { return QString::fromStdU16String(dialog.GetDlgItemText(id)); }
    static void Press(D& dialog, int id) { QTest::mouseClick(dialog.GetDlgItem(id), Qt::LeftButton); }

    FakeTimerHost m_timers;
    // Records the addresses the dialog wants opened instead of starting a browser; the list grows
    // over the whole test.
    RecordingLauncher m_launcher;
    // Counts the boxes of the whole test so far, not only those of the latest dialog.
    std::size_t m_boxesBeforeShown = 0;
};

// The level decides what the dialog offers: 1 enables the button, 2 also shows a box, 0 shows the
// installed 1.0.1 as newest although the service has 1.2.0, and 3 shows the version but leaves the
// description empty and the button disabled.
TEST_F(CNewAboutDlgTest, Outcomes) {
    const struct {
        const char* name;
        std::vector<std::string> options;
        bool logIn;
        const char* control;
        QString newest;
        QString description;
        bool enabled;
        std::u16string box;  // shown while the dialog opens; empty: none
    } cases[] = {
        {"about-update", {"--newest-version", "1.2.0", "--need-update", "1", "--version-desc", "修复了上传"}, true, "",
         QStringLiteral("1.2.0"), QStringLiteral("修复了上传"), true, u""},
        {"about-compulsory", {"--newest-version", "1.2.0", "--need-update", "2", "--version-desc", "必须更新"}, true,
         "", QStringLiteral("1.2.0"), QStringLiteral("必须更新"), true, u"您必须升级到1.2.0版本,否则您将无法上传Vomi!"},
        {"about-level-0", {"--newest-version", "1.2.0", "--need-update", "0"}, true, "", QStringLiteral("1.0.1"),
         QStringLiteral("已是最新版本"), false, u""},
        {"about-up-to-date", {}, true, "", QStringLiteral("1.0.1"), QStringLiteral("已是最新版本"), false, u""},
        {"about-expired", {"--newest-version", "1.2.0", "--token-lifetime", "0"}, true, "",
         QStringLiteral("无法检测"), QStringLiteral("登录过期，请重新登录"), false, u""},
        {"about-not-logged-in", {"--newest-version", "1.2.0"}, false, "", {}, {}, false, u""},
        {"about-other-level", {}, true,
         "[getPcNewVersion]\nBody={\"errCode\":\"0\",\"object\":{\"version\":\"2.0.0\",\"needUpdate\":3}}\n",
         QStringLiteral("2.0.0"), {}, false, u""},
        {"about-status-500", {}, true, "[getPcNewVersion]\nStatus=500\n", {}, {}, false,
         u"无法连接服务器，错误码：500"},
    };
    for (const auto& c : cases) {
        // Drops the token from the row before. Otherwise the row without a login would ask with
        // that token and get an answer.
        m_forms.StoreProtected(settings::kAccessToken, u"");
        StartService(c.options);
        if (c.logIn) {
            // The login must succeed in the row with a token lifetime of 0 too: the token is
            // issued and has expired by the time the dialog uses it.
            ASSERT_TRUE(LogInAs(u"player", u"vomicam").succeeded) << c.name;
        }
        m_service->Control(c.control);
        // Boxes pile up over the rows, so only the difference counts. The compulsory row goes from
        // 0 to 1, the status row from 1 to 2.
        const std::size_t boxesBefore = m_box.Boxes().size();
        auto dialog = Open();
        EXPECT_EQ(Text(*dialog, D::IDC_CURRENT_VERSION), QStringLiteral("1.0.1")) << c.name;
        EXPECT_EQ(Text(*dialog, D::IDC_NEWEST_VERSION), c.newest) << c.name;
        EXPECT_EQ(Text(*dialog, D::IDC_DESCRIPTION), c.description) << c.name;
        EXPECT_EQ(dialog->GetDlgItem(D::IDC_UPDATE)->isEnabled(), c.enabled) << c.name;
        const auto boxes = m_box.Boxes();
        ASSERT_EQ(boxes.size() - boxesBefore, c.box.empty() ? 0u : 1u) << c.name;
        // Equal counts mean that no box was added once the dialog was on screen.
        EXPECT_EQ(m_boxesBeforeShown, boxes.size()) << c.name;
        if (!c.box.empty()) {
            EXPECT_EQ(boxes.back().text, c.box) << c.name;
        }
        ShootAndCheck(*dialog, QString::fromLatin1(c.name));
    }
    // A check changes no login state.
    EXPECT_TRUE(m_state.LoggedIn());
}

TEST_F(CNewAboutDlgTest, TheDisabledUpdateButtonShowsItsDisabledPicture) {
    // No login follows, so the check finds no update and the button stays disabled.
    StartService();
    auto dialog = Open();
    auto* update = dialog->Item<CRozBitmapButton>(D::IDC_UPDATE);
    ASSERT_NE(update, nullptr);
    EXPECT_FALSE(update->isEnabled());
    EXPECT_EQ(update->CurrentChoice(), BitmapChoice::Disabled);
    EXPECT_EQ(update->size(), QSize(240, 44));
}

TEST_F(CNewAboutDlgTest, TheUpdateButtonOpensTheDownloadPageWhichAnswers) {
    StartService({"--newest-version", "1.2.0", "--need-update", "1", "--version-desc", "更快的剪辑"});
    ASSERT_TRUE(LogInAs(u"player", u"vomicam").succeeded);
    auto dialog = Open();
    Press(*dialog, D::IDC_UPDATE);
    ASSERT_EQ(m_launcher.opened.size(), 1u);
    EXPECT_EQ(m_launcher.opened[0], "http://" + m_host + ":8080/download");
    // The address is fetched as the dialog handed it over, so a well-formed link to a page that
    // does not answer would fail here.
    const Page page = Get(m_launcher.opened[0]);
    EXPECT_EQ(page.status, 200);
    // The page has to name the version and description the service was started with, the same that
    // the dialog reads.
    EXPECT_NE(page.body.find("Vomicam 1.2.0"), std::string::npos);
    EXPECT_NE(page.body.find("更快的剪辑"), std::string::npos);
}

TEST_F(CNewAboutDlgTest, AnAddressThatIsNoWebAddressIsNeverOpened) {
    StartService();
    ASSERT_TRUE(LogInAs(u"player", u"vomicam").succeeded);
    // A local program, a file address and an empty text.
    for (const char* address : {"/usr/bin/xterm", "file:///etc/passwd", ""}) {
        m_service->Control(std::string("[getPcNewVersion]\nBody={\"errCode\":\"0\",\"object\":{\"needUpdate\":1,"
                                       "\"version\":\"1.2.0\",\"appUrl\":\"") +
                           address + "\"}}\n");
        auto dialog = Open();
        // The update is offered with needUpdate 1, so the button is live and the click does reach
        // the dialog; an empty list below then means that the address was turned down.
        EXPECT_TRUE(dialog->GetDlgItem(D::IDC_UPDATE)->isEnabled()) << address;
        Press(*dialog, D::IDC_UPDATE);
        EXPECT_TRUE(m_launcher.opened.empty()) << address;
    }
}

TEST_F(CNewAboutDlgTest, WithoutTheServiceTheDialogStillOpensWithTheCurrentVersion) {
    auto dialog = Open();
    EXPECT_EQ(Text(*dialog, D::IDC_CURRENT_VERSION), QStringLiteral("1.0.1"));
    EXPECT_EQ(Text(*dialog, D::IDC_NEWEST_VERSION), QString());
    EXPECT_FALSE(dialog->GetDlgItem(D::IDC_UPDATE)->isEnabled());
    ASSERT_EQ(m_box.Boxes().size(), 1u);
    EXPECT_TRUE(m_box.Boxes()[0].text.starts_with(u"无法连接到服务器。（"));
    // The one box came while the dialog was being created, so the player reads it before the
    // dialog appears.
    EXPECT_EQ(m_boxesBeforeShown, 1u);
}

TEST_F(CNewAboutDlgTest, TooltipsOnUpdateAndClose) {
    StartService();
    auto dialog = Open();
    const ui::ToolTipCtrl* tips = dialog->ToolTips();
    ASSERT_NE(tips, nullptr);
    const struct {
        int id;
        bool tool;
    } cases[] = {{D::IDC_UPDATE, true}, {D::IDC_BACK, false}, {D::IDC_CLOSE, true}};
    for (const auto& c : cases) {
        QTest::mouseMove(dialog->GetDlgItem(c.id), QPoint(5, 5));
        EXPECT_EQ(tips->Pending(), c.tool ? dialog->GetDlgItem(c.id) : nullptr) << c.id;
    }
}

TEST_F(CNewAboutDlgTest, CloseAndBackEndWithCancel) {
    StartService();
    for (int id : {D::IDC_CLOSE, D::IDC_BACK}) {
        // A press ends the dialog, so the second button needs a new one.
        auto dialog = Open();
        Press(*dialog, id);
        EXPECT_FALSE(dialog->isVisible()) << id;
        EXPECT_EQ(dialog->result(), ui::IDCANCEL) << id;
    }
}

TEST_F(CNewAboutDlgTest, TheBlackScreenHelpPageAnswersBesideTheService) {
    // The page is fetched without a login.
    StartService();
    const Page page = Get("http://" + m_host + ":8080/kestroblack.html");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("录制的是黑屏"), std::string::npos);
}

}  // namespace
