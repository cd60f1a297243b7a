/*
 * Runs a window in a child process, so the desktop's tests can send messages across a process
 * boundary. The parent gets the process id at once, perhaps before the window exists, so it has to
 * look for the window until it appears. The child never returns from StartDesktopPeer.
 */
#include "DesktopPeer.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/LinuxDesktop.h"

pid_t StartDesktopPeer(const std::filesystem::path& runtimeFolder) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    auto desktop = platform_linux::LinuxDesktop::Open(runtimeFolder);
    if (!desktop) ::_exit(1);
    auto& peer = *desktop;
    const auto window = peer.RegisterWindow(u"PeerClass", u"Peer", [&](std::uint32_t message, std::uint64_t w,
                                                                        std::uint64_t l) -> std::int64_t {
        if (message == 1) return static_cast<std::int64_t>(w + l);
        if (message == 2) ::_exit(3);
        if (message == 3) {
            const auto tester = peer.FindWindow(u"", u"Tester");
            // Sent from inside the handler, so the tester must serve message 10 while its own
            // message 3 is still unanswered.
            const auto result = tester ? peer.SendMessage(*tester, 10, 0, 0) : std::nullopt;
            return result ? *result + 1 : -1;
        }
        return 0;
    });
    if (!window) ::_exit(1);
    for (;;) {
        pollfd wait{peer.WaitDescriptor(), POLLIN, 0};
        ::poll(&wait, 1, -1);
        peer.DispatchPending();
    }
}

void StopDesktopPeer(pid_t peer) {
    ::kill(peer, SIGKILL);
    ::waitpid(peer, nullptr, 0);
}
