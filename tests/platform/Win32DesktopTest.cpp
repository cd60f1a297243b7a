/*
 * Tests window lookup and message sending between this process and a second one, the peer, started
 * anew for each test. The fixture starts the peer, waits until its window can be found and keeps
 * its id; at the end it asks the peer to quit and waits for the process. In between, the tests
 * send it the messages of Win32DesktopPeer.h, some of which make it call back, stall or die.
 * Waiting goes through the desktop object, so that windows registered here are served meanwhile.
 */
#include <gtest/gtest.h>
#include <process.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "Win32DesktopPeer.h"
#include "platform/profile/Utf16.h"
#include "platform/win32/Win32Desktop.h"
#include "tests/support/TempInstallation.h"

namespace {

using namespace std::chrono_literals;

// Another process of ours with a window; titles of the test's own, so that tests running side
// by side on the one wine desktop never find each other's windows.
class Win32DesktopTest : public testing::Test {
protected:
    void SetUp() override {
        const std::string suffix = std::to_string(std::random_device{}());
        m_peerTitle = "Peer-" + suffix;
        m_testerTitle = u"Tester-" + text::FromUtf8(suffix);
        const std::wstring program = (BuildDir() / "tests/platform/desktop-peer.exe").wstring();
        // Widening character by character is enough here and for the tester's title below, since
        // both hold only ASCII letters, digits and a hyphen.
        const std::wstring peer(m_peerTitle.begin(), m_peerTitle.end());
        const std::string tester = text::ToUtf8(m_testerTitle);
        const std::wstring testerWide(tester.begin(), tester.end());
        m_peerProcess =
            _wspawnl(_P_NOWAIT, program.c_str(), program.c_str(), peer.c_str(), testerWide.c_str(), nullptr);
        ASSERT_NE(m_peerProcess, -1) << "cannot start the peer";
        // The condition stores the id it finds, so m_peer is filled once this succeeds. The tests
        // dereference it without checking, which the fatal assertion permits.
        ASSERT_TRUE(m_desktop.ServeOwnWindowsUntil([this] { return (m_peer = FindPeer()).has_value(); }, 10s));
    }
    void TearDown() override {
        if (m_peerProcess == -1) return;
        // A test may have ended the peer already, so the quit goes only to a window that is still
        // there. After the hang test the peer can be busy for most of its 5 s, hence the equally
        // long limit.
        if (const auto peer = FindPeer()) m_desktop.SendMessageTimeout(*peer, kQuit, 0, 0, 5s);
        int status = 0;
        _cwait(&status, m_peerProcess, 0);
    }
    std::optional<ports::WindowId> FindPeer() { return m_desktop.FindWindow(kPeerClass, text::FromUtf8(m_peerTitle)); }

    platform_win32::Win32Desktop m_desktop;
    std::string m_peerTitle;
    std::u16string m_testerTitle;
    // -1 is also what _wspawnl returns on failure, so TearDown treats a peer that never started
    // and a failed start alike.
    std::intptr_t m_peerProcess = -1;
    std::optional<ports::WindowId> m_peer;
};

TEST_F(Win32DesktopTest, FindsByClassTitleOrBothAndFollowsTitleChanges) {
    const auto title = u"Own-" + m_testerTitle;
    const auto own =
        m_desktop.RegisterWindow(u"OwnClass", title, [](std::uint32_t, std::uint64_t, std::uint64_t) { return 0; });
    ASSERT_TRUE(own);
    EXPECT_EQ(m_desktop.FindWindow(u"OwnClass", title), own);
    // An empty class name leaves the title alone to decide.
    EXPECT_EQ(m_desktop.FindWindow(u"", title), own);
    EXPECT_EQ(m_desktop.FindWindow(kPeerClass, text::FromUtf8(m_peerTitle)), m_peer);
    EXPECT_FALSE(m_desktop.FindWindow(u"OwnClass", text::FromUtf8(m_peerTitle)));
    m_desktop.SetTitle(*own, title + u" 新");
    EXPECT_FALSE(m_desktop.FindWindow(u"", title));
    EXPECT_EQ(m_desktop.FindWindow(u"OwnClass", title + u" 新"), own);
    m_desktop.UnregisterWindow(*own);
    EXPECT_FALSE(m_desktop.FindWindow(u"OwnClass", title + u" 新"));
}

TEST_F(Win32DesktopTest, AnotherProcessAnswersWithFullWidthParameters) {
    // Both operands need more than 32 bits: 0x1'0000'0001 + 0x7fff'0000'0000'0000 =
    // 0x7fff'0001'0000'0001. If they or the answer were cut to 32 bits, only 1 would come back.
    EXPECT_EQ(m_desktop.SendMessage(*m_peer, kAdd, 0x1'0000'0001, 0x7fff'0000'0000'0000), 0x7fff'0001'0000'0001);
    EXPECT_EQ(m_desktop.SendMessageTimeout(*m_peer, kAdd, 2, 3, 5s), 5);
    EXPECT_NE(m_desktop.WindowProcess(*m_peer), std::nullopt);
}

TEST_F(Win32DesktopTest, WhileWaitingServesMessagesToOwnWindowsSoMutualSendsNeverDeadlock) {
    const auto tester = m_desktop.RegisterWindow(
        u"TesterClass", m_testerTitle, [](std::uint32_t message, std::uint64_t, std::uint64_t) -> std::int64_t {
            return message == kFromPeer ? 41 : 0;
        });
    ASSERT_TRUE(tester);
    // The peer sends kFromPeer back before it answers, while this thread is still inside
    // SendMessage. Only if that wait serves the tester window does the handler return 41, which
    // the peer raises to 42; otherwise both sides would wait for each other.
    EXPECT_EQ(m_desktop.SendMessage(*m_peer, kCallTester, 0, 0), 42);
}

TEST_F(Win32DesktopTest, OwnWindowsAreCalledDirectly) {
    int calls = 0;
    const auto own =
        m_desktop.RegisterWindow(u"OwnClass", u"Own-" + m_testerTitle,
                                 [&](std::uint32_t message, std::uint64_t w, std::uint64_t) -> std::int64_t {
                                     ++calls;
                                     return message + static_cast<std::int64_t>(w);
                                 });
    ASSERT_TRUE(own);
    EXPECT_EQ(m_desktop.SendMessage(*own, 0x600, 1, 0), 0x601);
    // Even a limit of 0 ms gets its answer, because the handler runs within the call: 0x600 + 2 =
    // 0x602.
    EXPECT_EQ(m_desktop.SendMessageTimeout(*own, 0x600, 2, 0, 0ms), 0x602);
    EXPECT_EQ(calls, 2);
}

TEST_F(Win32DesktopTest, ABoundedSendGivesUpOnAHungReceiver) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_desktop.SendMessageTimeout(*m_peer, kHang, 0, 0, 300ms), std::nullopt);
    // 4 s leaves a slow machine ample room beyond the 300 ms, yet stays below the 5 s after which
    // the peer would answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s) << "it gave up long before the receiver answered";
}

TEST_F(Win32DesktopTest, APeerThatDiesWhileWeWaitAnswersNothingAndIsForgotten) {
    // This send has no time limit, so it can return only because the death of the receiver is
    // noticed.
    EXPECT_EQ(m_desktop.SendMessage(*m_peer, kDie, 0, 0), std::nullopt);
    EXPECT_TRUE(m_desktop.ServeOwnWindowsUntil([this] { return !FindPeer(); }, 10s)) << "its window went with it";
    // m_peer is refreshed only by SetUp and still holds the old id, which must now lead to no
    // process.
    EXPECT_EQ(m_desktop.WindowProcess(*m_peer), std::nullopt);
    EXPECT_EQ(m_desktop.SendMessageTimeout(*m_peer, kAdd, 1, 1, 1s), std::nullopt);
}

}  // namespace
