#include "LinuxDesktop.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "DesktopWire.h"
#include "UserFolders.h"
#include "platform/profile/Utf16.h"

namespace platform_linux {
namespace {

using desktop_wire::Frame;
using desktop_wire::FrameKind;

constexpr int kBacklog = 128;
// How long a peer may take to send its whole frame; a local peer needs microseconds.
constexpr std::chrono::seconds kFrameTime{1};
// How soon accepting is tried again after running out of descriptors, if none came free.
constexpr std::chrono::milliseconds kAcceptRetry{100};

// Random, so processes need no common counter to avoid each other's ids. Zero doubles as "not
// drawn yet": a failed or short read sets it again and the loop goes on, so zero is never
// returned.
std::uint64_t NewWindowId() {
    std::uint64_t id = 0;
    while (id == 0)
        if (::getrandom(&id, sizeof id, 0) != static_cast<ssize_t>(sizeof id)) id = 0;
    return id;
}

// Wall-clock time, which becomes a window's order in its record: the smaller value is the window
// registered earlier, whichever process owns it. 2 s and 5 ns give 2'000'000'005.
std::uint64_t NowNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(now.tv_nsec);
}

// A Unix socket address for a file in the runtime folder, reached through the folder's
// descriptor, so a long folder path never exceeds the address's 108 bytes.
sockaddr_un AddressOf(const std::string& procPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the field is copied into a zeroed address, so the path stays terminated.
    // With folder descriptor 12 the path takes 14 + 2 + 1 + 16 + 5 = 38 characters.
    std::strncpy(address.sun_path, procPath.c_str(), sizeof address.sun_path - 1);
    return address;
}

// The peer's process when it is of our own user; a listening socket's credentials are those of
// the process that listened.
std::optional<pid_t> SameUserPeer(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) return std::nullopt;
    return peer.pid;
}

bool SameUser(int fd) { return SameUserPeer(fd).has_value(); }

// Whether the process runs a program that lies in this process's current folder (the same
// device and inode).
bool RunsProgramOfCurrentFolder(std::uint32_t pid) {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    struct stat theirs {}, ours {};
    return !error && ::stat(program.parent_path().c_str(), &theirs) == 0 && ::stat(".", &ours) == 0 &&
           theirs.st_dev == ours.st_dev && theirs.st_ino == ours.st_ino;
}

// A stream socket may take only part of the data, so the rest is offered again. MSG_NOSIGNAL turns
// a peer that has gone into a plain false; without it SIGPIPE would end the process by default. On
// a non-blocking socket a full buffer is false too.
bool SendAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const auto sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

std::optional<std::string> ReadSmallFile(int folder, const std::string& name) {
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    // One byte more than the largest record, so a file that is too long comes out longer than a
    // record can be instead of being cut to a length that looks right.
    std::string text(desktop_wire::kMaxRecordSize + 1, '\0');
    std::size_t size = 0;
    for (;;) {
        const auto got = ::read(fd, text.data() + size, text.size() - size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        size += static_cast<std::size_t>(got);
        if (size == text.size()) break;
    }
    ::close(fd);
    // Only the bytes really read remain; after a read error that is whatever came before it.
    text.resize(size);
    return text;
}

}  // namespace

// Gives null, with nothing left open, when the folder, the epoll set or the timer cannot be had.
// The epoll descriptor is itself readable while something in it is ready, which lets Send and
// ServeOwnWindowsUntil poll it beside other things.
std::unique_ptr<LinuxDesktop> LinuxDesktop::Open(const std::filesystem::path& runtimeFolder) {
    const int folder = OpenPrivateFolder(runtimeFolder);
    if (folder < 0) return nullptr;
    const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
    const int timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = timer;
    if (epoll < 0 || timer < 0 || ::epoll_ctl(epoll, EPOLL_CTL_ADD, timer, &event) != 0) {
        for (int fd : {folder, epoll, timer})
            if (fd >= 0) ::close(fd);
        return nullptr;
    }
    // From here on the object owns the three descriptors and closes them in its destructor.
    return std::unique_ptr<LinuxDesktop>(new LinuxDesktop(folder, epoll, timer));
}

LinuxDesktop::LinuxDesktop(int folder, int epoll, int timer) : m_folder(folder), m_epoll(epoll), m_timer(timer) {}

// Windows go first, because UnregisterWindow still needs the folder and the epoll set. It erases
// its entry from the map, so the loop takes the first one anew each time.
LinuxDesktop::~LinuxDesktop() {
    while (!m_windows.empty()) UnregisterWindow(m_windows.begin()->first);
    for (const auto& [fd, connection] : m_connections) ::close(fd);
    ::close(m_timer);
    ::close(m_epoll);
    ::close(m_folder);
}

// The path goes through this process's own descriptor table, for instance /proc/self/fd/5/ and
// then the name, so it means something only here and only while m_folder is open.
std::string LinuxDesktop::PathOf(ports::WindowId window, const char* suffix) const {
    return "/proc/self/fd/" + std::to_string(m_folder) + "/" + desktop_wire::WindowName(window) + suffix;
}

std::optional<ports::WindowId> LinuxDesktop::RegisterWindow(const std::u16string& className,
                                                            const std::u16string& title, Handler handler) {
    // Both descriptors start at -1, so the clean-up below can tell what was opened.
    OwnWindow own{text::ToUtf8(className), text::ToUtf8(title), NowNanoseconds(), std::move(handler), -1, -1};
    // A class or title that does not fit a record is refused here, before there is a file to clear
    // away.
    if (desktop_wire::EncodeRecord({own.order, own.className, own.title}).empty()) return std::nullopt;
    const auto window = NewWindowId();
    const auto name = desktop_wire::WindowName(window);
    // The lock comes first: a record that can be seen always has a live lock behind it.
    own.lockFd = ::openat(m_folder, (name + ".lock").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (own.lockFd < 0) return std::nullopt;
    own.listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const auto address = AddressOf(PathOf(window, ".sock"));
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = own.listenFd;
    // The order matters: the record, which is what FindWindow looks for, is written last, when the
    // socket already listens and is in the epoll set. A window that can be found can therefore be
    // connected to. The first step that fails stops the rest.
    const bool ready = ::flock(own.lockFd, LOCK_EX | LOCK_NB) == 0 && own.listenFd >= 0 &&
                       ::bind(own.listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                       ::listen(own.listenFd, kBacklog) == 0 &&
                       ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, own.listenFd, &event) == 0 && WriteRecord(window, own);
    if (!ready) {
        if (own.listenFd >= 0) ::close(own.listenFd);
        ::close(own.lockFd);
        // Some of these files may not exist yet; removing a missing one does nothing.
        RemoveFiles(window);
        return std::nullopt;
    }
    m_listeners[own.listenFd] = window;
    m_windows.emplace(window, std::move(own));
    return window;
}

// The text goes to a temporary file that is then renamed over the record, so a reader sees the old
// record or the new one, never half of one. A short write counts as failure and leaves the old
// record in place.
bool LinuxDesktop::WriteRecord(ports::WindowId window, const OwnWindow& own) {
    const auto text = desktop_wire::EncodeRecord({own.order, own.className, own.title});
    if (text.empty()) return false;
    const auto name = desktop_wire::WindowName(window);
    const auto temporary = name + ".window.tmp";
    const int fd = ::openat(m_folder, temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (written && ::renameat(m_folder, temporary.c_str(), m_folder, (name + ".window").c_str()) == 0) return true;
    ::unlinkat(m_folder, temporary.c_str(), 0);
    return false;
}

void LinuxDesktop::SetTitle(ports::WindowId window, const std::u16string& title) {
    auto it = m_windows.find(window);
    if (it == m_windows.end()) return;
    // Changed on a copy, so the title held in memory moves on only once the file has. The order is
    // copied with it, and a new title does not alter the window's age.
    auto changed = it->second;
    changed.title = text::ToUtf8(title);
    if (WriteRecord(window, changed)) it->second.title = changed.title;
}

void LinuxDesktop::RemoveFiles(ports::WindowId window) {
    const auto name = desktop_wire::WindowName(window);
    // The record goes first and the lock last, the reverse of registering, so no record is left
    // visible after its lock file has gone.
    for (const char* suffix : {".window", ".sock", ".window.tmp", ".lock"})
        ::unlinkat(m_folder, (name + suffix).c_str(), 0);
}

void LinuxDesktop::UnregisterWindow(ports::WindowId window) {
    auto it = m_windows.find(window);
    if (it == m_windows.end()) return;
    RemoveFiles(window);
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, it->second.listenFd, nullptr);
    m_listeners.erase(it->second.listenFd);
    // A listener left in this set would have ResumeAccepting change a descriptor number that is
    // closed or already in use for something else.
    m_paused.erase(it->second.listenFd);
    ::close(it->second.listenFd);
    ::close(it->second.lockFd);
    m_windows.erase(it);
}

bool LinuxDesktop::IsAlive(ports::WindowId window) const {
    if (m_windows.count(window)) return true;
    const int fd = ::openat(m_folder, (desktop_wire::WindowName(window) + ".lock").c_str(),
                            O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    // The owner holds an exclusive lock for the window's whole life, and the kernel drops it when
    // the process ends, however it ends. Being refused a shared lock thus means alive; a lock we
    // do get means dead, and closing the descriptor gives it back.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

std::optional<ports::WindowId> LinuxDesktop::FindWindow(const std::u16string& className,
                                                        const std::u16string& title) {
    return Find(className, title, false);
}

std::optional<ports::WindowId> LinuxDesktop::FindInstallationWindow(const std::u16string& className,
                                                                    const std::u16string& title) {
    return Find(className, title, true);
}

bool LinuxDesktop::IsOfThisInstallation(ports::WindowId window) {
    const auto owner = WindowProcess(window);
    return owner && RunsProgramOfCurrentFolder(*owner);
}

std::optional<ports::WindowId> LinuxDesktop::Find(const std::u16string& className, const std::u16string& title,
                                                  bool installationOnly) {
    const auto wantedClass = text::ToUtf8(className), wantedTitle = text::ToUtf8(title);
    const int listing = ::openat(m_folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!folder) {
        if (listing >= 0) ::close(listing);
        return std::nullopt;
    }
    std::optional<ports::WindowId> best;
    std::uint64_t bestOrder = 0;
    std::vector<ports::WindowId> stale;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name(entry->d_name);
        if (name.size() != 16 + 7 || name.substr(16) != ".window") continue;
        const auto window = desktop_wire::WindowFromName(name.substr(0, 16));
        if (!window) continue;
        if (!IsAlive(*window)) {
            stale.push_back(*window);
            continue;
        }
        const auto text = ReadSmallFile(m_folder, std::string(name));
        const auto record = text ? desktop_wire::DecodeRecord(*text) : std::nullopt;
        if (!record || (!wantedClass.empty() && record->className != wantedClass) ||
            (!wantedTitle.empty() && record->title != wantedTitle))
            continue;
        const bool earlier = !best || record->order < bestOrder || (record->order == bestOrder && *window < *best);
        if (earlier && (!installationOnly || IsOfThisInstallation(*window))) {
            best = window;
            bestOrder = record->order;
        }
    }
    ::closedir(folder);
    for (auto window : stale) RemoveFiles(window);
    return best;
}

std::optional<std::int64_t> LinuxDesktop::SendMessage(ports::WindowId window, std::uint32_t message,
                                                      std::uint64_t wParam, std::uint64_t lParam) {
    // No deadline: this waits until the reply comes or the connection breaks.
    return Send(window, message, wParam, lParam, std::nullopt);
}

std::optional<std::int64_t> LinuxDesktop::SendMessageTimeout(ports::WindowId window, std::uint32_t message,
                                                             std::uint64_t wParam, std::uint64_t lParam,
                                                             std::chrono::milliseconds timeout) {
    return Send(window, message, wParam, lParam, std::chrono::steady_clock::now() + timeout);
}

// A window of our own is called directly, and the deadline does not bound its handler. For another
// process's window the result is nothing when it cannot be reached, belongs to another user,
// closes without a reply or lets the deadline pass.
std::optional<std::int64_t> LinuxDesktop::Send(ports::WindowId window, std::uint32_t message, std::uint64_t wParam,
                                               std::uint64_t lParam,
                                               std::optional<std::chrono::steady_clock::time_point> deadline) {
    if (auto it = m_windows.find(window); it != m_windows.end()) {
        auto handler = it->second.handler;  // the handler may unregister its own window
        return handler(message, wParam, lParam);
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    const auto address = AddressOf(PathOf(window, ".sock"));
    const auto request = desktop_wire::EncodeFrame({FrameKind::Send, window, message, wParam, lParam, 0});
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || !SameUser(fd) ||
        !SendAll(fd, request.data(), request.size())) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<std::uint8_t> reply;
    std::optional<std::int64_t> result;
    for (;;) {
        int wait = -1;
        if (deadline) {
            // Rounded up: 0.3 ms left waits 1 ms, where rounding down would give 0 and end the
            // wait early.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            // The cap keeps the value within an int. A longer wait simply goes round the loop
            // again with what is left.
            wait = static_cast<int>(std::min<std::int64_t>(left.count(), 1'000'000));
        }
        pollfd waits[2] = {{fd, POLLIN, 0}, {m_epoll, POLLIN, 0}};
        if (::poll(waits, 2, wait) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (waits[0].revents) {
            std::uint8_t buffer[desktop_wire::kFrameSize];
            // Asks for no more than the frame still lacks. Zero bytes mean the peer closed without
            // a whole reply, which leaves the result empty.
            const auto got = ::recv(fd, buffer, desktop_wire::kFrameSize - reply.size(), 0);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            reply.insert(reply.end(), buffer, buffer + got);
            if (reply.size() < desktop_wire::kFrameSize) continue;
            const auto frame = desktop_wire::DecodeFrame(reply);
            if (frame && frame->kind == FrameKind::Reply && frame->window == window) result = frame->result;
            break;
        }
        // Our own windows are served while we wait, otherwise two processes sending to each other
        // would both wait for good. Handlers can therefore run inside a send, and may send in
        // turn.
        if (waits[1].revents) DispatchPending();
    }
    ::close(fd);
    return result;
}

// The kernel completes the connection and knows who listened, so the owner need not be accepting
// to be identified. No frame is sent; the owner later reads an end of stream and closes its side.
std::optional<std::uint32_t> LinuxDesktop::WindowProcess(ports::WindowId window) {
    if (m_windows.count(window)) return static_cast<std::uint32_t>(::getpid());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    const auto address = AddressOf(PathOf(window, ".sock"));
    std::optional<pid_t> owner;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) owner = SameUserPeer(fd);
    ::close(fd);
    if (!owner) return std::nullopt;
    return static_cast<std::uint32_t>(*owner);
}

bool LinuxDesktop::ServeOwnWindowsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is asked before the clock, so one that already holds gives true even with a
    // zero timeout.
    while (!done()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // Awake now and then: the condition may hang on something other than our messages.
        pollfd wait{m_epoll, POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 50))) > 0) DispatchPending();
    }
    return true;
}

// Takes what is ready without waiting, 16 events at a time, until nothing is left. A handler may
// close descriptors that later events of the same batch name, so each is looked up at its turn and
// skipped when unknown. Should the number have been reused, the non-blocking accept or read just
// finds nothing.
void LinuxDesktop::DispatchPending() {
    epoll_event events[16];
    for (;;) {
        const int count = ::epoll_wait(m_epoll, events, 16, 0);
        if (count <= 0) return;
        for (int i = 0; i < count; ++i) {
            const int fd = events[i].data.fd;
            if (fd == m_timer)
                OnTimer();
            else if (auto listener = m_listeners.find(fd); listener != m_listeners.end())
                Accept(fd, listener->second);
            else if (m_connections.count(fd))
                Receive(fd);
        }
    }
}

void LinuxDesktop::Accept(int listenFd, ports::WindowId window) {
    for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // An interrupted call or a caller that hung up early says nothing about the next one
            // in the queue.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            // Out of descriptors (or worse): the listener would stay readable and spin us.
            if (errno != EAGAIN) PauseAccepting(listenFd);
            return;
        }
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        if (!SameUser(fd) || ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) != 0) {
            ::close(fd);
            continue;
        }
        const auto deadline = std::chrono::steady_clock::now() + kFrameTime;
        m_connections[fd] = Connection{window, {}, deadline};
        m_deadlines.emplace(deadline, fd);
        // m_deadlines is sorted by time, so the timer needs setting only when the new entry comes
        // first; otherwise it is already due sooner.
        if (m_deadlines.begin()->second == fd) ArmTimer();
    }
}

// Collects a connection's bytes until the frame is whole, then runs the handler, replies and
// closes. An end of stream, a read error or a frame that does not decode leaves no frame, and the
// connection closes without a reply.
void LinuxDesktop::Receive(int fd) {
    auto& connection = m_connections[fd];
    std::uint8_t buffer[desktop_wire::kFrameSize];
    const auto got = ::recv(fd, buffer, desktop_wire::kFrameSize - connection.received.size(), 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    std::optional<Frame> frame;
    if (got > 0) {
        connection.received.insert(connection.received.end(), buffer, buffer + got);
        // The rest is awaited under the deadline set on accepting; bytes that trickle in do not
        // extend it.
        if (connection.received.size() < desktop_wire::kFrameSize) return;
        frame = desktop_wire::DecodeFrame(connection.received);
    }
    // Copied out, because the reference to the connection dies with the erase below.
    const auto window = connection.window;
    // Out of the set before the handler runs: a nested dispatch must not see it again.
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    m_deadlines.erase({connection.deadline, fd});
    m_connections.erase(fd);
    auto own = m_windows.find(window);
    if (frame && frame->kind == FrameKind::Send && frame->window == window && own != m_windows.end()) {
        auto handler = own->second.handler;
        const auto result = handler(frame->message, frame->wParam, frame->lParam);
        const auto reply = desktop_wire::EncodeFrame({FrameKind::Reply, window, frame->message, 0, 0, result});
        // The outcome is not needed: a sender whose deadline has passed may have closed its end
        // already.
        SendAll(fd, reply.data(), reply.size());
    }
    ::close(fd);
    // The close has just freed a descriptor, which a paused listener may be waiting for.
    ResumeAccepting();
}

void LinuxDesktop::Drop(int fd) {
    auto it = m_connections.find(fd);
    if (it == m_connections.end()) return;
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    // The entry is found by the very deadline stored at accepting, so a connection's deadline must
    // not change while it is in the set.
    m_deadlines.erase({it->second.deadline, fd});
    m_connections.erase(it);
    ::close(fd);
}

// With no events asked for, the listener stays registered but no longer reports waiting callers;
// they remain in its queue until ResumeAccepting asks for EPOLLIN again.
void LinuxDesktop::PauseAccepting(int listenFd) {
    epoll_event event{};
    event.data.fd = listenFd;
    ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, listenFd, &event);
    m_paused.insert(listenFd);
    ArmTimer();
}

// If descriptors are still short, the next accept fails and pauses the listener again.
void LinuxDesktop::ResumeAccepting() {
    for (int listenFd : m_paused) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = listenFd;
        ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, listenFd, &event);
    }
    m_paused.clear();
}

void LinuxDesktop::OnTimer() {
    std::uint64_t expirations = 0;
    // The read clears the timer's readiness, without which epoll would report it again at once.
    // EAGAIN means it was set anew after the event was queued; the deadlines are checked all the
    // same.
    if (::read(m_timer, &expirations, sizeof expirations) < 0 && errno != EAGAIN) return;
    const auto now = std::chrono::steady_clock::now();
    bool freed = false;
    // Drop removes the entry it is given, so the first one is a new one each time round.
    while (!m_deadlines.empty() && m_deadlines.begin()->first <= now) {
        Drop(m_deadlines.begin()->second);
        freed = true;
    }
    if (freed || !m_paused.empty()) ResumeAccepting();
    ArmTimer();
}

// One timer serves both purposes and fires at whichever comes first. With a deadline 700 ms away
// and a paused listener it is set to 100 ms.
void LinuxDesktop::ArmTimer() {
    std::optional<Deadline> next;
    if (!m_deadlines.empty()) next = m_deadlines.begin()->first;
    if (!m_paused.empty()) {
        const auto retry = std::chrono::steady_clock::now() + kAcceptRetry;
        next = next ? std::min(*next, retry) : retry;
    }
    // All zero stops the timer, which is right when nothing is due. The interval stays zero, so it
    // fires once and OnTimer has to set it again.
    itimerspec setting{};
    if (next) {
        // At least 1 ns: a deadline already past would give zero or less, and zero would stop the
        // timer instead of firing it.
        const auto wait = std::max<std::chrono::nanoseconds>(std::chrono::nanoseconds(1),
                                                             *next - std::chrono::steady_clock::now());
        // 1.5 s becomes 1 s and 500'000'000 ns, as the nanosecond field must stay below one
        // second.
        setting.it_value.tv_sec = static_cast<time_t>(wait.count() / 1'000'000'000);
        setting.it_value.tv_nsec = static_cast<long>(wait.count() % 1'000'000'000);
    }
    ::timerfd_settime(m_timer, 0, &setting, nullptr);
}

}  // namespace platform_linux
