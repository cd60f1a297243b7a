#include <fstream>
#include <memory>

#include "StandInFixture.h"
#include "tests/support/PipedChild.h"

namespace {

// The platform's own exchange (curl on Linux, WinHTTP on Windows) against the stand-in service
// and against peers that misbehave.
using HttpExchangeTest = StandInFixture;

constexpr const char* kHeader = "Content-Type: application/x-www-form-urlencoded";

TEST_F(HttpExchangeTest, ReadsALongReplyWholeAndCutsItAtOneMebibyte) {
    StartService();
    const auto small = m_installation.Root() / "small.bin";
    const auto large = m_installation.Root() / "large.bin";
    std::string bytes;
    // The values repeat after 251 bytes, which does not line up with buffer sizes that are powers
    // of two, so a block dropped or read twice changes the bytes compared.
    for (int i = 0; i < 2 * 1024 * 1024; ++i) bytes += static_cast<char>(i * 31 % 251);
    std::ofstream(small, std::ios::binary) << bytes.substr(0, 300000);
    std::ofstream(large, std::ios::binary) << bytes;

    m_service->Control("[pcUserLogin]\nBodyFile=" + PeerPath(small) + "\n");
    ports::HttpReply reply = m_exchange.Post(m_host, 8080, "/vomi/app/vmuser/pcUserLogin", kHeader, "a=1");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, bytes.substr(0, 300000));

    m_service->Control("[pcUserLogin]\nBodyFile=" + PeerPath(large) + "\n");
    reply = m_exchange.Post(m_host, 8080, "/vomi/app/vmuser/pcUserLogin", kHeader, "a=1");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body.size(), ports::HttpExchange::kMaxBody);
    EXPECT_EQ(reply.body, bytes.substr(0, ports::HttpExchange::kMaxBody));
}

TEST_F(HttpExchangeTest, ReportsTheStatusOfAnUnknownPath) {
    StartService();
    EXPECT_EQ(m_exchange.Post(m_host, 8080, "/vomi/app/vmuser/nothing", kHeader, "").status, 404);
}

// A peer that takes one connection and then resets it or answers with bytes that are no HTTP.
std::unique_ptr<PipedChild> RawPeer(const std::string& host, const char* mode) {
    auto peer = std::make_unique<PipedChild>(std::vector<std::string>{RawPeerProgram(), host, "8080", mode});
    // Waiting for this line makes sure the child is listening before the test posts. Otherwise the
    // connection could be refused and the case would report CannotConnect.
    const std::string line = peer->ReadLine(10000);
    // The failure is not fatal: the child is still returned and the calling test goes on with its
    // post.
    if (line.rfind("listening on", 0) != 0) ADD_FAILURE() << "the raw peer did not start: " << line;
    return peer;
}

TEST_F(HttpExchangeTest, EachTransportFailureCarriesItsKindAndTheSystemsDetail) {
    SetConfiguration(u"Http", u"IdleTimeoutMs", "1000");
    // The two limits are told apart by the settings below. A delay of 4000 passes the idle limit
    // of 1000 first, while a drip of 300 stays under it and so has to run into the total limit of
    // 2500.
    SetConfiguration(u"Http", u"TotalTimeoutMs", "2500");
    enum class Peer { None, StandInThatStalls, StandInThatDrips, Reset, NotHttp };
    // Names under .invalid are reserved and do not resolve, so that case needs no peer.
    const struct {
        const char* name;
        Peer peer;
        std::string host;
        ports::HttpFailureKind kind;
    } cases[] = {
        {"nothing listens", Peer::None, m_host, ports::HttpFailureKind::CannotConnect},
        {"nothing arrives for the idle time", Peer::StandInThatStalls, m_host, ports::HttpFailureKind::TimedOut},
        {"the answer drips past the whole exchange's limit", Peer::StandInThatDrips, m_host,
         ports::HttpFailureKind::TimedOut},
        {"no such name", Peer::None, "no-such-host.invalid", ports::HttpFailureKind::NameNotFound},
        {"the peer resets the connection", Peer::Reset, m_host, ports::HttpFailureKind::ConnectionReset},
        {"the peer speaks no HTTP", Peer::NotHttp, m_host, ports::HttpFailureKind::Other},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that the child is released at the end of its round, before
        // the next case needs port 8080.
        std::unique_ptr<PipedChild> raw;
        if (c.peer == Peer::Reset || c.peer == Peer::NotHttp) raw = RawPeer(m_host, c.peer == Peer::Reset ? "reset" : "not-http");
        if (c.peer == Peer::StandInThatStalls || c.peer == Peer::StandInThatDrips) {
            StartService();
            m_service->Control(c.peer == Peer::StandInThatStalls ? "[pcUserLogin]\nDelayMs=4000\n"
                                                                 : "[pcUserLogin]\nDripMs=300\n");
        }
        try {
            m_exchange.Post(c.host, 8080, "/vomi/app/vmuser/pcUserLogin", kHeader, "a=1");
            ADD_FAILURE() << c.name << ": no transport failure";
        } catch (const ports::HttpTransportError& error) {
            EXPECT_EQ(error.Kind(), c.kind) << c.name << ": " << error.what();
            EXPECT_STRNE(error.what(), "") << c.name;
        }
        // Drops the service of the slow cases, since the next round may start another one or a raw
        // peer on the same address.
        m_service.reset();
    }
}

}  // namespace
