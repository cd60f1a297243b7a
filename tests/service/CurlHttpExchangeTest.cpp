#include "platform/linux/CurlHttpExchange.h"

#include <fstream>

#include "StandInFixture.h"

namespace {

using CurlHttpExchangeTest = StandInFixture;

constexpr const char* kHeader = "Content-Type: application/x-www-form-urlencoded";

TEST_F(CurlHttpExchangeTest, ReadsALongReplyWholeAndCutsItAtOneMebibyte) {
    StartService();
    const auto small = m_installation.Root() / "small.bin";
    const auto large = m_installation.Root() / "large.bin";
    std::string bytes;
    for (int i = 0; i < 2 * 1024 * 1024; ++i) bytes += static_cast<char>(i * 31 % 251);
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

TEST_F(CurlHttpExchangeTest, ARefusedConnectionIsATransportFailureWithTheSystemsText) {
    try {
        m_exchange.Post(m_host, 8080, "/vomi/app/vmuser/pcUserLogin", kHeader, "a=1");
        FAIL() << "no transport failure";
    } catch (const ports::HttpTransportError& error) {
        EXPECT_NE(std::string(error.what()).find("connect"), std::string::npos) << error.what();
    }
}

TEST_F(CurlHttpExchangeTest, GivesUpWhenNothingArrivesForTheIdleTime) {
    SetConfiguration(u"Http", u"IdleTimeoutMs", "1000");
    StartService();
    m_service->Control("[pcUserLogin]\nDelayMs=4000\n");
    EXPECT_THROW(m_exchange.Post(m_host, 8080, "/vomi/app/vmuser/pcUserLogin", kHeader, "a=1"),
                 ports::HttpTransportError);
}

}  // namespace
