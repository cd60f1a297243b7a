#include "platform/linux/CurlHttpExchange.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <thread>

#include "StandInFixture.h"

namespace {

using CurlHttpExchangeTest = StandInFixture;

constexpr const char* kHeader = "Content-Type: application/x-www-form-urlencoded";

TEST_F(CurlHttpExchangeTest, ReadsALongReplyWholeAndCutsItAtOneMebibyte) {
    StartService();
    const auto small = m_installation.Root() / "small.bin";
    const auto large = m_installation.Root() / "large.bin";
    std::string bytes;
    // The pattern runs through 251 different values before it repeats, so a lost or shifted piece
    // shows in the comparison unless the shift is a multiple of 251. Byte 9, for instance, is 279
    // % 251 = 28.
    for (int i = 0; i < 2 * 1024 * 1024; ++i) bytes += static_cast<char>(i * 31 % 251);
    // The temporary streams close at the end of their statements, so both files are complete
    // before the service is told to send them.
    std::ofstream(small, std::ios::binary) << bytes.substr(0, 300000);
    std::ofstream(large, std::ios::binary) << bytes;

    m_service->Control("[pcUserLogin]\nBodyFile=" + small.string() + "\n");
    ports::HttpReply reply = m_exchange.Post(m_host, 8080, "/vomi/app/vmuser/pcUserLogin", kHeader, "a=1");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, bytes.substr(0, 300000));

    m_service->Control("[pcUserLogin]\nBodyFile=" + large.string() + "\n");
    reply = m_exchange.Post(m_host, 8080, "/vomi/app/vmuser/pcUserLogin", kHeader, "a=1");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body.size(), ports::HttpExchange::kMaxBody);
    EXPECT_EQ(reply.body, bytes.substr(0, ports::HttpExchange::kMaxBody));
}

TEST_F(CurlHttpExchangeTest, ReportsTheStatusOfAnUnknownPath) {
    StartService();
    EXPECT_EQ(m_exchange.Post(m_host, 8080, "/vomi/app/vmuser/nothing", kHeader, "").status, 404);
}

// A peer on the test's address that takes one connection, reads the request and then answers as
// told: a reset (an abortive close), or bytes that are no HTTP.
class RawPeer {
public:
    RawPeer(const std::string& host, bool reset) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Lets the address be bound again while connections of an earlier case are still in
        // TIME_WAIT.
        const int yes = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(8080);
        ::inet_pton(AF_INET, host.c_str(), &address.sin_addr);
        // Listening starts before the constructor returns, so a client may connect even if the
        // thread has not reached accept yet: the kernel queues the connection.
        m_ready = ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  ::listen(m_listener, 1) == 0;
        if (!m_ready) return;
        m_thread = std::thread([this, reset] {
            const int peer = ::accept(m_listener, nullptr, nullptr);
            if (peer < 0) return;
            char request[4096];
            (void)::recv(peer, request, sizeof request, 0);
            // A linger time of zero makes close send a reset instead of the normal ending.
            if (reset) {
                const linger abortive{1, 0};
                ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
            } else {
                (void)::send(peer, "hello\r\n\r\n", 9, MSG_NOSIGNAL);
            }
            ::close(peer);
        });
    }
    // On Linux the shutdown wakes a thread still waiting in accept. The join comes before the
    // close so that the thread cannot use a descriptor that has been released.
    ~RawPeer() {
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable()) m_thread.join();
        ::close(m_listener);
    }
    bool Ready() const { return m_ready; }

private:
    int m_listener = -1;
    bool m_ready = false;
    std::thread m_thread;
};

TEST_F(CurlHttpExchangeTest, EachTransportFailureCarriesItsKindAndTheSystemsDetail) {
    // The idle limit of 1000 ms runs out well before the 4000 ms delay of the stalling case.
    SetConfiguration(u"Http", u"IdleTimeoutMs", "1000");
    enum class Peer { None, StandInThatStalls, Reset, NotHttp };
    const struct {
        const char* name;
        Peer peer;
        std::string host;
        ports::HttpFailureKind kind;
    } cases[] = {
        {"nothing listens", Peer::None, m_host, ports::HttpFailureKind::CannotConnect},
        {"nothing arrives for the idle time", Peer::StandInThatStalls, m_host, ports::HttpFailureKind::TimedOut},
        {"no such name", Peer::None, "no-such-host.invalid", ports::HttpFailureKind::NameNotFound},
        {"the peer resets the connection", Peer::Reset, m_host, ports::HttpFailureKind::ConnectionReset},
        {"the peer speaks no HTTP", Peer::NotHttp, m_host, ports::HttpFailureKind::Other},
    };
    for (const auto& c : cases) {
        // Lives for one round, so its destructor frees port 8080 before the next case. It is built
        // in place because its thread holds a pointer to it.
        std::optional<RawPeer> raw;
        if (c.peer == Peer::Reset || c.peer == Peer::NotHttp) {
            raw.emplace(m_host, c.peer == Peer::Reset);
            ASSERT_TRUE(raw->Ready()) << c.name << ": the address is in use";
        }
        if (c.peer == Peer::StandInThatStalls) {
            StartService();
            m_service->Control("[pcUserLogin]\nDelayMs=4000\n");
        }
        try {
            m_exchange.Post(c.host, 8080, "/vomi/app/vmuser/pcUserLogin", kHeader, "a=1");
            ADD_FAILURE() << c.name << ": no transport failure";
        } catch (const ports::HttpTransportError& error) {
            EXPECT_EQ(error.Kind(), c.kind) << c.name << ": " << error.what();
            EXPECT_STRNE(error.what(), "") << c.name;
        }
        // Without this the stalling service would still hold the address when the reset case binds
        // it.
        m_service.reset();
    }
}

}  // namespace
