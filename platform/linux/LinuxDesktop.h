#pragma once
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/ports/Desktop.h"

namespace platform_linux {

// Windows and messages over Unix-domain sockets in the user's runtime folder
// (docs/desktop-protocol.md). A window lives while its owner holds the lock on its lock file,
// which the kernel drops when the owner dies; every descriptor is close-on-exec, so no child
// keeps a dead window looking alive. Only peers of the same user are answered. A peer that has
// not sent a whole frame within a second is dropped, and running out of descriptors pauses
// accepting instead of spinning, so silent peers cannot starve the owner.
// Owner's thread only.
class LinuxDesktop : public ports::Desktop {
public:
    // Makes the runtime folder (mode 0700) when missing. Nothing when it cannot, or when it is
    // not a folder of this user.
    static std::unique_ptr<LinuxDesktop> Open(const std::filesystem::path& runtimeFolder);
    ~LinuxDesktop() override;
    LinuxDesktop(const LinuxDesktop&) = delete;
    LinuxDesktop& operator=(const LinuxDesktop&) = delete;

    std::optional<ports::WindowId> RegisterWindow(const std::u16string& className, const std::u16string& title,
                                                  Handler handler) override;
    void SetTitle(ports::WindowId window, const std::u16string& title) override;
    void UnregisterWindow(ports::WindowId window) override;
    std::optional<ports::WindowId> FindWindow(const std::u16string& className, const std::u16string& title) override;
    // A window's process is known by the credentials of its socket's listener, its program by
    // /proc/<pid>/exe.
    std::optional<ports::WindowId> FindInstallationWindow(const std::u16string& className,
                                                          const std::u16string& title) override;
    std::optional<std::int64_t> SendMessage(ports::WindowId window, std::uint32_t message, std::uint64_t wParam,
                                            std::uint64_t lParam) override;
    std::optional<std::int64_t> SendMessageTimeout(ports::WindowId window, std::uint32_t message, std::uint64_t wParam,
                                                   std::uint64_t lParam, std::chrono::milliseconds timeout) override;
    // For the owner's event loop: a descriptor that becomes readable when messages arrived,
    // and the call that dispatches them.
    int WaitDescriptor() const { return m_epoll; }
    void DispatchPending();
    std::optional<std::uint32_t> WindowProcess(ports::WindowId window) override;
    bool ServeOwnWindowsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) override;

private:
    struct OwnWindow {
        std::string className;
        std::string title;
        std::uint64_t order;
        Handler handler;
        int lockFd;
        int listenFd;
    };
    using Deadline = std::chrono::steady_clock::time_point;
    struct Connection {
        ports::WindowId window;
        std::vector<std::uint8_t> received;
        Deadline deadline;
    };

    LinuxDesktop(int folder, int epoll, int timer);
    // No deadline waits as long as the receiver takes.
    std::optional<std::int64_t> Send(ports::WindowId window, std::uint32_t message, std::uint64_t wParam,
                                     std::uint64_t lParam,
                                     std::optional<std::chrono::steady_clock::time_point> deadline);
    std::string PathOf(ports::WindowId window, const char* suffix) const;
    bool WriteRecord(ports::WindowId window, const OwnWindow& own);
    bool IsAlive(ports::WindowId window) const;
    std::optional<ports::WindowId> Find(const std::u16string& className, const std::u16string& title,
                                        bool installationOnly);
    bool IsOfThisInstallation(ports::WindowId window);
    void RemoveFiles(ports::WindowId window);
    void Accept(int listenFd, ports::WindowId window);
    void Receive(int fd);
    void Drop(int fd);
    void PauseAccepting(int listenFd);
    void ResumeAccepting();
    void OnTimer();
    void ArmTimer();

    int m_folder;
    int m_epoll;
    int m_timer;
    std::map<ports::WindowId, OwnWindow> m_windows;
    std::map<int, ports::WindowId> m_listeners;
    std::map<int, Connection> m_connections;
    std::set<std::pair<Deadline, int>> m_deadlines;
    std::set<int> m_paused;
};

}  // namespace platform_linux
