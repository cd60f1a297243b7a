/*
 * Checks that the owner of a window still answers real messages, and does not burn processor time,
 * while thousands of connections that never send anything are open to it. The owner is a forked
 * child with a lowered descriptor limit; SilentFlood holds the connections from a thread of the
 * test process. A message is timed twice, first just past the owner's limit and then with all
 * silent peers connected. The fork comes before the flood's thread is started, and the child
 * serves until it is killed.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "platform/linux/DesktopWire.h"
#include "platform/linux/LinuxDesktop.h"
#include "tests/support/TempInstallation.h"

using platform_linux::LinuxDesktop;
using namespace std::chrono_literals;

namespace {

constexpr int kOwnerDescriptors = 1024;
// The test process holds this many sockets itself, so its own descriptor limit must be higher;
// otherwise the flood stops early and the final count fails.
constexpr int kSilentPeers = 2000;

// A window whose owner may open no more than kOwnerDescriptors descriptors; message 1 answers
// wParam + 1.
pid_t StartLimitedOwner(const std::filesystem::path& runtimeFolder) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const rlimit limit{kOwnerDescriptors, kOwnerDescriptors};
    // _exit, here and below, ends the child without running the exit handlers or flushing the
    // output buffers it copied from the test process.
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(1);
    auto desktop = LinuxDesktop::Open(runtimeFolder);
    if (!desktop || !desktop->RegisterWindow(u"FloodClass", u"Owner", [](std::uint32_t message, std::uint64_t w,
                                                                          std::uint64_t) -> std::int64_t {
            return message == 1 ? static_cast<std::int64_t>(w + 1) : 0;
        }))
        ::_exit(1);
    // Waits without a timeout, so an idle owner costs nothing. If a connection it cannot accept
    // kept the descriptor readable, poll would return at once each time and this loop would spin.
    for (;;) {
        pollfd wait{desktop->WaitDescriptor(), POLLIN, 0};
        ::poll(&wait, 1, -1);
        desktop->DispatchPending();
    }
}

double CpuSecondsOf(pid_t pid) {
    FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!stat) return -1;
    char text[1024] = {};
    const auto size = std::fread(text, 1, sizeof text - 1, stat);
    std::fclose(stat);
    // Fields after the command's closing parenthesis; utime and stime are the 14th and 15th.
    const char* at = std::strrchr(text, ')');
    if (!at || size == 0) return -1;
    unsigned long utime = 0, stime = 0;
    // Skips the parenthesis and the blank after it, then eleven fields, the 3rd to the 13th, to
    // land on utime.
    if (std::sscanf(at + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) return -1;
    // The fields count clock ticks: at 100 ticks a second, 250 of them are 2.5 s.
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Keeps connecting without ever writing until it holds the wanted number of connections.
class SilentFlood {
public:
    SilentFlood(const std::filesystem::path& runtimeFolder, ports::WindowId window)
        : m_folder(::open(runtimeFolder.c_str(), O_PATH | O_CLOEXEC)), m_window(window) {
        // Started in the body, when the folder descriptor, the counter and the stop flag are all
        // initialised.
        m_thread = std::thread([this] { Run(); });
    }
    ~SilentFlood() {
        // m_held has no lock: only the thread touches it until the join, so closing the
        // descriptors has to come after.
        m_stop = true;
        m_thread.join();
        for (int fd : m_held) ::close(fd);
        ::close(m_folder);
    }
    int Held() const { return m_count; }

private:
    void Run() {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // A socket path must fit the small sun_path array. Going through the open folder's
        // descriptor keeps it short however long the runtime folder's own path is.
        const auto path =
            "/proc/self/fd/" + std::to_string(m_folder) + "/" + desktop_wire::WindowName(m_window) + ".sock";
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        while (!m_stop && m_count < kSilentPeers) {
            // Non-blocking, so a full backlog makes connect fail at once and the loop gets to see
            // m_stop.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0) break;
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                m_held.push_back(fd);
                // A separate atomic count lets the test's thread ask for progress without reading
                // the vector.
                ++m_count;
                continue;
            }
            ::close(fd);
            std::this_thread::sleep_for(1ms);  // the backlog is full
        }
    }

    int m_folder;
    ports::WindowId m_window;
    std::vector<int> m_held;
    std::atomic<int> m_count{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace

TEST(DesktopFlood, SilentPeersBeyondTheDescriptorLimitNeitherStarveNorSpinTheOwner) {
    TempInstallation install;
    auto desktop = LinuxDesktop::Open(install.RuntimeFolder());
    ASSERT_TRUE(desktop);
    const pid_t owner = StartLimitedOwner(install.RuntimeFolder());
    std::optional<ports::WindowId> window;
    // Gives the child up to 400 times 25 ms, 10 s, to register its window.
    for (int i = 0; i < 400 && !window; ++i) {
        window = desktop->FindWindow(u"FloodClass", u"Owner");
        if (!window) std::this_thread::sleep_for(25ms);
    }
    ASSERT_TRUE(window);
    {
        SilentFlood flood(install.RuntimeFolder(), *window);
        // Past the owner's limit: it has had to refuse descriptors by now.
        for (int i = 0; i < 2000 && flood.Held() < kOwnerDescriptors + 100; ++i) std::this_thread::sleep_for(5ms);
        ASSERT_GE(flood.Held(), kOwnerDescriptors + 100);
        const double cpuBefore = CpuSecondsOf(owner);
        const auto started = std::chrono::steady_clock::now();
        bool answered = true;
        // At the owner's limit, then once all the silent peers have got in.
        for (int round = 0; round < 2 && answered; ++round) {
            if (round == 1)
                for (int i = 0; i < 2000 && flood.Held() < kSilentPeers; ++i) std::this_thread::sleep_for(5ms);
            // Sent from another thread so that the wait can be limited. A future from std::async
            // blocks until its task ends, so a send that hangs cannot simply be left behind.
            auto answer = std::async(std::launch::async, [&] {
                auto sender = LinuxDesktop::Open(install.RuntimeFolder());
                return sender->SendMessage(*window, 1, 41, 0);
            });
            answered = answer.wait_for(3s) == std::future_status::ready;
            if (!answered) ::kill(owner, SIGKILL);  // lets the waiting send fail, so the test ends
            EXPECT_TRUE(answered) << "a valid message is answered within 3 s, round " << round;
            // Message 1 answers its first parameter plus one, so 41 gives 42.
            EXPECT_EQ(answer.get(), std::optional<std::int64_t>(42));
        }
        EXPECT_EQ(flood.Held(), kSilentPeers);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const double cpu = CpuSecondsOf(owner) - cpuBefore;
        // A spinning owner would use nearly all the elapsed time; over 10 s it has to stay under
        // 5.
        EXPECT_LT(cpu, elapsed / 2) << "the owner waits instead of spinning (" << cpu << " s of CPU in " << elapsed
                                    << " s)";
    }
    ::kill(owner, SIGKILL);
    ::waitpid(owner, nullptr, 0);
}
