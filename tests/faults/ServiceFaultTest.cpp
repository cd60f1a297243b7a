// The service's faults, each against the login and the automatic login the program makes: the
// message the player is shown (or none), nothing half-stored, and no hang. The time-outs of
// [Http] are short here, as a player's would be long.
#include <fstream>

#include "FaultWatch.h"
#include "StandInFixture.h"

namespace {

namespace fs = std::filesystem;

enum class Fault { Down, Status500, Slow, Drip, Garbage };

class ServiceFaults : public StandInFixture {
protected:
    void SetUp() override {
        SetConfiguration(u"Http", u"ConnectTimeoutMs", "3000");
        SetConfiguration(u"Http", u"IdleTimeoutMs", "3000");
        SetConfiguration(u"Http", u"TotalTimeoutMs", "5000");
    }
    void Arrange(Fault fault, const char* operation) {
        if (fault == Fault::Down) {
            m_service.reset();
            return;
        }
        StartService();
        const std::string section = std::string("[") + operation + "]\n";
        if (fault == Fault::Status500) m_service->Control(section + "Status=500\n");
        if (fault == Fault::Slow) m_service->Control(section + "DelayMs=8000\n");
        // A byte every second never leaves the connection idle for the idle time-out.
        if (fault == Fault::Drip) m_service->Control(section + "DripMs=1000\n");
        if (fault == Fault::Garbage) {
            const fs::path garbage = m_installation.Root() / "garbage.bin";
            std::string bytes = "<html><body>502 Bad Gateway</body></html>";
            for (int i = 0; i < 4096; ++i) bytes += static_cast<char>(i * 37 % 256);
            std::ofstream(garbage, std::ios::binary) << bytes;
            m_service->Control(section + "BodyFile=" + garbage.string() + "\n");
        }
    }
};

struct Row {
    const char* name;
    Fault fault;
    // The box's text, "" for none; a transport failure's text ends in the system's own detail
    // in brackets, so only what comes before the bracket is compared.
    std::u16string box;
};

const Row kRows[] = {
    {"service down", Fault::Down, u"无法连接到服务器。（"},
    {"service answers 500", Fault::Status500, u"无法连接服务器，错误码：500"},
    {"service slower than the idle time-out", Fault::Slow, u"连接服务器超时。（"},
    {"service drips its answer past the total time-out", Fault::Drip, u"连接服务器超时。（"},
    {"service answers garbage", Fault::Garbage, u""},
};

// The boxes shown since the first `before` ones against the row's.
void ExpectBox(const ScriptedMessageBox& boxes, std::size_t before, const std::u16string& expected, const char* row) {
    SCOPED_TRACE(row);
    auto shown = boxes.Boxes();
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(before));
    if (expected.empty()) {
        EXPECT_TRUE(shown.empty()) << "no box";
        return;
    }
    ASSERT_EQ(shown.size(), 1u);
    if (expected.ends_with(u'（'))
        EXPECT_TRUE(shown[0].text.starts_with(expected)) << text::ToUtf8(shown[0].text);
    else
        EXPECT_EQ(shown[0].text, expected);
}

TEST_F(ServiceFaults, TheLoginShowsThePartsTextAndStoresNothing) {
    for (const Row& row : kRows) {
        const auto before = m_box.Boxes().size();
        Arrange(row.fault, "pcUserLogin");
        LoginResult result;
        MustReturn([&] { result = LogInAs(u"player", u"vomicam"); });
        EXPECT_FALSE(result.succeeded) << row.name;
        ExpectBox(m_box, before, row.box, row.name);
        if (row.fault == Fault::Garbage)
            EXPECT_EQ(result.messageLine, u"用户名或密码错误, 请重试！") << row.name;
        else
            EXPECT_FALSE(result.messageLine) << row.name;
        EXPECT_FALSE(StateFilesExist()) << row.name;
    }
}

TEST_F(ServiceFaults, TheAutomaticLoginEndsLoggedOutAndKeepsTheAccount) {
    for (const Row& row : kRows) {
        const auto before = m_box.Boxes().size();
        m_state.SetAutoLogin(true);
        m_state.SetLoggedIn(true);
        m_state.StoreNickname(u"召唤师");
        m_forms.StoreProtected(settings::kAccessToken, u"kept");
        Arrange(row.fault, "pcAutoLogin");
        MustReturn([&] { AutoLogin(m_client, m_state, m_box, m_label); });
        ExpectBox(m_box, before, row.box, row.name);
        EXPECT_FALSE(m_state.LoggedIn()) << row.name;
        EXPECT_EQ(m_forms.ReadAccessToken(), u"kept") << row.name;
        EXPECT_EQ(m_state.Nickname(), u"召唤师") << row.name;
        EXPECT_TRUE(m_label.shown.empty()) << row.name;
    }
}

}  // namespace
