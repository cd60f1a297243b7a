/*
 * Tests the Linux desktop's window search and message passing with real sockets, record files and
 * processes. Each fixture test opens a desktop on the runtime folder of its own temporary
 * installation, registers windows there and, where it needs a second process, starts a peer whose
 * window appears through the same folder. Incoming messages reach a handler only while its desktop
 * is dispatching or itself waiting for an answer, and several tests depend on that. Raw
 * connections go around the sending code to check what the receiving side turns away. The last
 * tests cover which folders are accepted and which users may connect.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <set>
#include <thread>

#include "DesktopPeer.h"
#include "tests/support/MainWindowRelay.h"
#include "tests/support/TempInstallation.h"
#include "platform/linux/DesktopWire.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/LinuxProcessLauncher.h"

namespace fs = std::filesystem;
using platform_linux::LinuxDesktop;

namespace {

class LinuxDesktopTest : public testing::Test {
protected:
    // A null desktop stops the test here, so the test bodies can use the pointer without checking
    // it.
    void SetUp() override {
        desktop = LinuxDesktop::Open(install.RuntimeFolder());
        ASSERT_TRUE(desktop);
    }
    // Runs after a failed assertion too, so a peer does not outlive its test. Tests that have
    // already reaped the peer set `peer` to -1, because its process number may since belong to
    // another process.
    void TearDown() override {
        if (peer > 0) StopDesktopPeer(peer);
    }
    // Waits (boundedly) for the peer's window to appear.
    std::optional<ports::WindowId> StartPeer() {
        // Stored before the wait, so TearDown ends the child even if its window never appears.
        peer = StartDesktopPeer(install.RuntimeFolder());
        // 400 tries 25 ms apart give the child about ten seconds.
        for (int i = 0; i < 400; ++i) {
            if (auto window = desktop->FindWindow(u"PeerClass", u"Peer")) return window;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return std::nullopt;
    }
    // Through a descriptor of the folder: the full path may be too long for an address, and
    // a stranger may not be able to walk it.
    int FolderDescriptor() const { return ::open(install.RuntimeFolder().c_str(), O_PATH | O_CLOEXEC); }
    // Connects straight to a window's listening socket and returns the descriptor, which the
    // caller closes, or -1 after recording a failure. A folder descriptor passed as `given` stays
    // open and remains the caller's; one opened here is closed again.
    int RawConnect(ports::WindowId window, int given = -1) const {
        const int folder = given >= 0 ? given : FolderDescriptor();
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const auto path = "/proc/self/fd/" + std::to_string(folder) + "/" + desktop_wire::WindowName(window) + ".sock";
        // The address starts out zeroed and the copy leaves its last byte alone, so the path stays
        // terminated.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        EXPECT_TRUE(connected) << path;
        if (given < 0) ::close(folder);
        if (!connected) ::close(fd);
        return connected ? fd : -1;
    }

    // Declared before the desktop and therefore destroyed after it.
    TempInstallation install;
    std::unique_ptr<LinuxDesktop> desktop;
    // Above 0 only while there is a child that TearDown must kill and reap.
    pid_t peer = -1;
};

}  // namespace

TEST_F(LinuxDesktopTest, FindsByClassTitleOrBothAndFollowsTitleChanges) {
    // Empty handlers are enough, as these windows are only looked up and receive no message.
    const auto first = desktop->RegisterWindow(u"OBSWindowClass", u"KestroSr", {});
    const auto second = desktop->RegisterWindow(u"OBSWindowClass", u"Vomicam", {});
    ASSERT_TRUE(first && second);
    EXPECT_EQ(desktop->FindWindow(u"OBSWindowClass", u""), first) << "the earliest registered wins";
    // An empty class or title leaves that condition out; when both are given, both must match.
    EXPECT_EQ(desktop->FindWindow(u"", u"Vomicam"), second);
    EXPECT_EQ(desktop->FindWindow(u"OBSWindowClass", u"Vomicam"), second);
    EXPECT_FALSE(desktop->FindWindow(u"OBSWindowClass", u"vomicam")) << "titles match exactly";
    EXPECT_FALSE(desktop->FindWindow(u"Other", u"Vomicam"));

    // The new title contains the old one, so the failed search below also shows that part of a
    // title is not enough.
    desktop->SetTitle(*second, u"录制中 Vomicam");
    EXPECT_FALSE(desktop->FindWindow(u"", u"Vomicam"));
    EXPECT_EQ(desktop->FindWindow(u"", u"录制中 Vomicam"), second);

    // With the first window gone, the same class search moves on to the second, and the first
    // one's record file is removed.
    desktop->UnregisterWindow(*first);
    EXPECT_EQ(desktop->FindWindow(u"OBSWindowClass", u""), second);
    EXPECT_FALSE(fs::exists(install.RuntimeFolder() / (desktop_wire::WindowName(*first) + ".window")));
    EXPECT_FALSE(desktop->RegisterWindow(u"Bad\nClass", u"t", {})) << "a name that could forge a record line";
}

// The test program does not lie in the installation (its current folder); the relay, copied
// there, does. Whatever their order, only the relay's window is the installation's.
TEST_F(LinuxDesktopTest, AnInstallationsWindowIsOneWhoseProcessRunsAProgramOfItsFolder) {
    // Registered before the relay's window, so a search that ignored the owner's program would
    // return this one.
    const auto stranger = desktop->RegisterWindow(kRelayTargetClass, u"Vomicam", {});
    ASSERT_TRUE(stranger);
    EXPECT_FALSE(desktop->FindInstallationWindow(u"", u"Vomicam")) << "this test's own window is no exception";
    platform_linux::LinuxProcessLauncher launcher;
    MainWindowRelay relay(install.Root(), launcher, *desktop);
    ASSERT_TRUE(relay.Started());
    const auto ours = desktop->FindInstallationWindow(u"", u"Vomicam");
    ASSERT_TRUE(ours);
    EXPECT_NE(ours, stranger);
    EXPECT_EQ(desktop->FindWindow(u"", u"Vomicam"), stranger) << "by its title alone the earliest wins";
    EXPECT_FALSE(desktop->FindInstallationWindow(u"OBSWindowClass", u""));
}

TEST_F(LinuxDesktopTest, AnotherProcessAnswersWithFullWidthParameters) {
    const auto window = StartPeer();
    ASSERT_TRUE(window);
    // The peer answers with the sum. If either direction kept only the low 32 bits, the answer
    // would be 5.
    EXPECT_EQ(desktop->SendMessage(*window, 1, 0x7fffffff00000000u, 5), 0x7fffffff00000005);
    // 2147483648 is one more than a signed 32-bit number can hold, so a detour through one would
    // come back negative.
    EXPECT_EQ(desktop->SendMessage(*window, 1, 2147483648u, 0), 2147483648);
}

TEST_F(LinuxDesktopTest, WhileWaitingServesMessagesToOwnWindowsSoMutualSendsNeverDeadlock) {
    int served = 0;
    // Message 3 makes the peer send message 10 here before it answers. This process is then
    // blocked in its own SendMessage, so the handler has to run inside that wait; it gives 41 and
    // the peer returns 41 + 1 = 42.
    ASSERT_TRUE(desktop->RegisterWindow(u"Main", u"Tester", [&](std::uint32_t message, std::uint64_t, std::uint64_t) {
        ++served;
        return message == 10 ? std::int64_t{41} : 0;
    }));
    const auto window = StartPeer();
    ASSERT_TRUE(window);
    EXPECT_EQ(desktop->SendMessage(*window, 3, 0, 0), 42);
    EXPECT_EQ(served, 1);
}

TEST_F(LinuxDesktopTest, OwnWindowsAreCalledDirectly) {
    const auto window = desktop->RegisterWindow(u"Main", u"Tester", [](std::uint32_t message, std::uint64_t w,
                                                                       std::uint64_t) {
        // Called with 1000 and 24 this gives 1024, and the test gets it without calling
        // DispatchPending.
        return static_cast<std::int64_t>(message + w);
    });
    ASSERT_TRUE(window);
    EXPECT_EQ(desktop->SendMessage(*window, 1000, 24, 0), 1024);
}

TEST_F(LinuxDesktopTest, ABoundedSendGivesUpOnAHungReceiverButStillServesOwnWindowsMeanwhile) {
    // A second desktop in this process that never dispatches: its window is alive and hung.
    auto hung = LinuxDesktop::Open(install.RuntimeFolder());
    ASSERT_TRUE(hung);
    const auto hungWindow = hung->RegisterWindow(u"OBSWindowClass", u"", [](std::uint32_t, std::uint64_t,
                                                                            std::uint64_t) { return 0; });
    int served = 0;
    const auto own = desktop->RegisterWindow(u"Main", u"Tester", [&](std::uint32_t, std::uint64_t, std::uint64_t) {
        ++served;
        return 0;
    });
    ASSERT_TRUE(hungWindow && own);
    // The thread sends through a desktop of its own, so it does not share `desktop` with the main
    // thread, which is waiting in it.
    auto other = LinuxDesktop::Open(install.RuntimeFolder());
    // This send has no time limit. It is answered when `desktop` serves its own window during the
    // timed send below, which is why the join can come after that send.
    std::thread sender([&] { other->SendMessage(*own, 7, 0, 0); });

    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(desktop->SendMessageTimeout(*hungWindow, 1325, 0, 0, std::chrono::milliseconds(300)));
    const auto waited = std::chrono::steady_clock::now() - before;
    sender.join();

    // Serving the other message must not cut the wait short. The upper limit is loose, to leave
    // room for a busy machine.
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_EQ(served, 1);
    // The 0 is a real answer from the handler and differs from the empty result of a send that
    // gave up.
    EXPECT_EQ(desktop->SendMessageTimeout(*own, 1, 0, 0, std::chrono::milliseconds(300)), 0);
}

TEST_F(LinuxDesktopTest, APeerThatDiesWhileWeWaitAnswersNothingAndIsForgotten) {
    const auto window = StartPeer();
    ASSERT_TRUE(window);
    // Message 2 ends the peer in the middle of the request, so the send must notice the lost
    // connection and return empty.
    EXPECT_FALSE(desktop->SendMessage(*window, 2, 0, 0));
    int status = 0;
    ::waitpid(peer, &status, 0);
    // The child was reaped just above, so TearDown must not signal its number.
    peer = -1;
    // This search has to come before the file check, because it is what removes the dead window's
    // record.
    EXPECT_FALSE(desktop->FindWindow(u"PeerClass", u""));
    EXPECT_FALSE(fs::exists(install.RuntimeFolder() / (desktop_wire::WindowName(*window) + ".window")))
        << "a stale record is cleaned by the search that met it";
    // The window's number is still known here, but sending to it must fail and not wait.
    EXPECT_FALSE(desktop->SendMessage(*window, 1, 1, 1));
}

TEST_F(LinuxDesktopTest, AKilledOwnerLeavesNoLiveWindowEvenThoughItsFilesRemain) {
    const auto window = StartPeer();
    ASSERT_TRUE(window);
    StopDesktopPeer(peer);
    peer = -1;
    // A killed process cannot clean up after itself. The file is checked before the search below,
    // since a search may remove what a dead window left.
    EXPECT_TRUE(fs::exists(install.RuntimeFolder() / (desktop_wire::WindowName(*window) + ".sock")));
    EXPECT_FALSE(desktop->SendMessage(*window, 1, 1, 1));
    EXPECT_FALSE(desktop->FindWindow(u"PeerClass", u"Peer"));
}

TEST_F(LinuxDesktopTest, GarbageAndSilentPeersNeitherReachTheHandlerNorBlockTheOwner) {
    int served = 0;
    const auto window = desktop->RegisterWindow(u"Main", u"Tester", [&](std::uint32_t, std::uint64_t, std::uint64_t) {
        ++served;
        return std::int64_t{0};
    });
    ASSERT_TRUE(window);
    // Stays connected and writes nothing, so an owner that blocked on reading it would never reach
    // the other two.
    const int silent = RawConnect(*window);
    const int garbage = RawConnect(*window);
    // Exactly one frame long, so it has to be refused for its content and not for being short.
    std::vector<std::uint8_t> junk(desktop_wire::kFrameSize, 0xAB);
    ASSERT_EQ(::send(garbage, junk.data(), junk.size(), MSG_NOSIGNAL), static_cast<ssize_t>(junk.size()));
    const int wrongWindow = RawConnect(*window);
    // A well-formed frame sent to this window's socket but naming another window, one number
    // higher.
    const auto misdirected = desktop_wire::EncodeFrame({desktop_wire::FrameKind::Send, *window + 1, 1, 0, 0, 0});
    ASSERT_EQ(::send(wrongWindow, misdirected.data(), misdirected.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(misdirected.size()));
    // Several rounds, so that accepting a connection and reading its frame need not happen in the
    // same one.
    for (int i = 0; i < 5; ++i) desktop->DispatchPending();  // returns although one peer never writes
    char byte = 0;
    // This read blocks until the owner acts: 0 means it closed the connection, while an answer
    // would give 1.
    EXPECT_EQ(::recv(garbage, &byte, 1, 0), 0) << "closed without an answer";
    EXPECT_EQ(::recv(wrongWindow, &byte, 1, 0), 0);
    EXPECT_EQ(served, 0);
    for (int fd : {silent, garbage, wrongWindow}) ::close(fd);
}

TEST_F(LinuxDesktopTest, EveryDescriptorIsCloseOnExec) {
    std::set<int> before;
    // Noted first, so that only descriptors opened from here on are checked, not those of the test
    // program or the fixture's desktop.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) before.insert(std::stoi(entry.path().filename()));
    auto other = LinuxDesktop::Open(install.RuntimeFolder());
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->RegisterWindow(u"A", u"B", {}));
    // The test's own end is skipped below; the other end, accepted by the dispatch that follows,
    // is among those checked.
    const int connection = RawConnect(*other->FindWindow(u"A", u"B"));
    other->DispatchPending();
    int checked = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename());
        if (before.count(fd) || fd == connection) continue;
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags < 0) continue;  // the listing's own descriptor
        ++checked;
        std::error_code ignored;
        EXPECT_TRUE(flags & FD_CLOEXEC) << fs::read_symlink(entry.path(), ignored);
    }
    EXPECT_GE(checked, 4) << "folder, epoll, lock, listening socket, accepted connection";
    ::close(connection);
}

TEST(LinuxDesktopFolder, IsMadePrivateAndMustBeOurs) {
    TempInstallation install;
    // Neither folder level exists yet, so Open has to create both.
    const auto fresh = install.Root() / "fresh/run";
    ASSERT_TRUE(LinuxDesktop::Open(fresh));
    EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, fs::perms::owner_all);

    const auto loose = install.Root() / "loose";
    fs::create_directory(loose);
    // Open to everyone at first; Open must narrow an existing folder to its owner and not merely
    // accept it.
    fs::permissions(loose, fs::perms::all);
    ASSERT_TRUE(LinuxDesktop::Open(loose));
    EXPECT_EQ(fs::status(loose).permissions() & fs::perms::all, fs::perms::owner_all);

    const auto file = install.Root() / "file";
    { std::ofstream(file) << "x"; }
    EXPECT_FALSE(LinuxDesktop::Open(file));
    const auto link = install.Root() / "link";
    fs::create_directory_symlink(loose, link);
    EXPECT_FALSE(LinuxDesktop::Open(link)) << "a link could point anywhere";

    // Kept for last, so a run without root still makes all the checks above.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a folder of another user";
    const auto foreign = install.Root() / "foreign";
    fs::create_directory(foreign);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    // Root could use this folder all the same, so the refusal must come from comparing the owner.
    EXPECT_FALSE(LinuxDesktop::Open(foreign));
}

TEST_F(LinuxDesktopTest, PeersOfAnotherUserAreRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    int served = 0;
    const auto window = desktop->RegisterWindow(u"Main", u"Tester", [&](std::uint32_t, std::uint64_t, std::uint64_t) {
        ++served;
        return std::int64_t{7};
    });
    ASSERT_TRUE(window);
    // Open the way in, so that only the peer check stands between the stranger and the window.
    fs::permissions(install.RuntimeFolder(), fs::perms::all);
    fs::permissions(install.RuntimeFolder() / (desktop_wire::WindowName(*window) + ".sock"), fs::perms::all);
    // Opened before the fork, so the child inherits a way to the socket that does not depend on
    // walking the full path as another user.
    const int folder = FolderDescriptor();
    // The child leaves through _exit on every path, so it never runs the fixture's cleanup or the
    // rest of the tests.
    const pid_t stranger = ::fork();
    if (stranger == 0) {
        // The group goes first, because after setuid the process may no longer change it. Exit
        // codes tell the outcomes apart: 10 for no change of user, 13 for no connection, 12 for a
        // full answer and 0 for a refusal.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
        ::prctl(PR_SET_DUMPABLE, 1);  // keeps /proc/self/fd reachable after the change of user
        const int fd = RawConnect(*window, folder);
        if (fd < 0) ::_exit(13);
        const auto frame = desktop_wire::EncodeFrame({desktop_wire::FrameKind::Send, *window, 1, 0, 0, 0});
        // Refused: the connection is closed, before or after the request, and never answered.
        if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size())) ::_exit(0);
        std::uint8_t reply[desktop_wire::kFrameSize];
        ::_exit(::recv(fd, reply, sizeof reply, MSG_WAITALL) == static_cast<ssize_t>(sizeof reply) ? 12 : 0);
    }
    int status = -1;
    // The parent must keep dispatching while the child lives: refusing the connection is its work,
    // and a blocking waitpid could leave the child waiting in recv.
    while (::waitpid(stranger, &status, WNOHANG) == 0) {
        pollfd wait{desktop->WaitDescriptor(), POLLIN, 0};
        ::poll(&wait, 1, 20);
        desktop->DispatchPending();
    }
    ::close(folder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(served, 0);
}
