#include "LinuxCapture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/linux/Pidfd.h"

namespace recorder {

namespace {

constexpr std::size_t kMostStreams = 4;

// The process itself; it gets SIGINT (so it still completes its file) when the recorder dies by
// any means, even SIGKILL, and it shares the recorder's process group, so stopping the group
// stops both.
class LinuxCapture : public CaptureProcess {
public:
    LinuxCapture(platform_linux::PollLoop& loop, const std::vector<std::string>& argv, Events events,
                 const std::vector<std::vector<std::string>>& soundFeeds);
    ~LinuxCapture() override;

    bool Running() const { return m_pidfd >= 0 && !m_reaped; }
    void Finish() override;
    void Kill() override;
    bool SetVolume(const std::string& filter, double level) override;
    int FinishWithin(std::chrono::milliseconds bound, bool begun) override;

private:
    // Consumes what arrived: whether a report says media time has been written; nothing once
    // the reports have ended.
    std::optional<bool> ReadProgress();
    void OnProgress();
    void OnEnded();
    void Unwatch();
    int Reap();

    platform_linux::PollLoop& m_loop;
    Events m_events;
    pid_t m_pid = -1;
    int m_pidfd = -1;
    int m_commands = -1;
    int m_progress = -1;
    std::string m_progressText;
    bool m_reaped = false;
    bool m_begun = false;
    bool m_watched = false;
    std::vector<pid_t> m_feeds;
};

// Starts a sound feed whose standard output is the pipe's writing end; it dies with the recorder.
pid_t StartFeed(const std::vector<std::string>& argv, int output) {
    std::vector<std::string> arguments(argv);
    std::vector<char*> pointers;
    for (auto& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    ::dup2(output, 1);
    ::execvp(pointers[0], pointers.data());
    ::_exit(127);
}

LinuxCapture::LinuxCapture(platform_linux::PollLoop& loop, const std::vector<std::string>& argv, Events events,
                           const std::vector<std::vector<std::string>>& soundFeeds)
    : m_loop(loop), m_events(std::move(events)) {
    // Each stream's reading end becomes ffmpeg's descriptor 3, 4, ...
    std::vector<int> streams;
    for (std::size_t i = 0; i < soundFeeds.size() && i < kMostStreams; ++i) {
        int stream[2];
        if (::pipe2(stream, O_CLOEXEC) != 0) break;
        streams.push_back(stream[0]);
        const pid_t feed = StartFeed(soundFeeds[i], stream[1]);
        ::close(stream[1]);
        if (feed > 0) m_feeds.push_back(feed);
    }
    std::vector<std::string> arguments(argv);
    std::vector<char*> pointers;
    for (auto& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    int commands[2], progress[2];
    if (::pipe2(commands, O_CLOEXEC) != 0) return;
    if (::pipe2(progress, O_CLOEXEC) != 0) {
        ::close(commands[0]);
        ::close(commands[1]);
        return;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        for (int fd : {commands[0], commands[1], progress[0], progress[1]}) ::close(fd);
        for (int fd : streams) ::close(fd);
        return;
    }
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGINT);
        if (::getppid() != parent) ::_exit(127);  // the recorder died before the line above
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::dup2(commands[0], 0);
        ::dup2(progress[1], 1);
        // Out of the way first, so no stream lands on another before it is placed; nothing is
        // allocated between the fork and the exec.
        int moved[kMostStreams];
        for (std::size_t i = 0; i < streams.size(); ++i) moved[i] = ::fcntl(streams[i], F_DUPFD_CLOEXEC, 64);
        for (std::size_t i = 0; i < streams.size(); ++i) ::dup2(moved[i], 3 + static_cast<int>(i));
        ::execvp(pointers[0], pointers.data());
        ::_exit(127);
    }
    ::close(commands[0]);
    ::close(progress[1]);
    for (int fd : streams) ::close(fd);
    ::fcntl(progress[0], F_SETFL, O_NONBLOCK);
    m_pid = pid;
    m_commands = commands[1];
    m_progress = progress[0];
    m_pidfd = platform_linux::PidfdOpen(pid);
    if (m_pidfd < 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return;
    }
    m_watched = true;
    m_loop.Watch(m_pidfd, [this] { OnEnded(); });
    m_loop.Watch(m_progress, [this] { OnProgress(); });
}

LinuxCapture::~LinuxCapture() {
    Unwatch();
    if (m_commands >= 0) ::close(m_commands);
    if (m_progress >= 0) ::close(m_progress);
    if (m_pidfd >= 0) {
        if (!m_reaped) {
            Kill();
            Reap();
        }
        ::close(m_pidfd);
    }
    for (const pid_t feed : m_feeds) {
        ::kill(feed, SIGKILL);
        ::waitpid(feed, nullptr, 0);
    }
}

void LinuxCapture::Unwatch() {
    if (!m_watched) return;
    m_watched = false;
    m_loop.Unwatch(m_pidfd);
    if (m_progress >= 0) m_loop.Unwatch(m_progress);
}

void LinuxCapture::OnProgress() {
    const auto begun = ReadProgress();
    if (!begun) {
        m_loop.Unwatch(m_progress);
        ::close(m_progress);
        m_progress = -1;
        return;
    }
    if (!*begun || m_begun) return;
    m_begun = true;
    m_events.begun();
}

// The owner may destroy this object in the event: nothing of it is touched afterwards.
void LinuxCapture::OnEnded() {
    Unwatch();
    const int status = Reap();
    const auto ended = m_events.ended;
    ended(status);
}

void LinuxCapture::Finish() {
    // ffmpeg's own "q": read once its loop runs, so a stop that comes early is never lost
    // (a SIGINT before ffmpeg has set up its handler would kill it, leaving a broken file).
    if (m_commands < 0) return;
    const char quit = 'q';
    if (::write(m_commands, &quit, 1) != 1) Kill();
    ::close(m_commands);
    m_commands = -1;
}

void LinuxCapture::Kill() {
    if (Running()) platform_linux::PidfdSignal(m_pidfd, SIGKILL);
}

bool LinuxCapture::SetVolume(const std::string& filter, double level) {
    const auto line = VolumeCommand(filter, level);
    return m_commands >= 0 && !line.empty() &&
           ::write(m_commands, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

std::optional<bool> LinuxCapture::ReadProgress() {
    char buffer[4096];
    const auto got = ::read(m_progress, buffer, sizeof buffer);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return std::nullopt;
    if (got > 0) m_progressText.append(buffer, static_cast<std::size_t>(got));
    // Whole lines only; a report of media time written means frames reach the file.
    bool begun = false;
    for (auto end = m_progressText.find('\n'); end != std::string::npos; end = m_progressText.find('\n')) {
        const auto line = m_progressText.substr(0, end);
        m_progressText.erase(0, end + 1);
        begun = begun || ReportsMediaTime(line);
    }
    return begun;
}

int LinuxCapture::FinishWithin(std::chrono::milliseconds bound, bool begun) {
    Unwatch();
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (Running()) {
        if (begun) Finish();
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd waits[2] = {{m_pidfd, POLLIN, 0}, {m_progress, POLLIN, 0}};
        const int ready = left.count() > 0 ? ::poll(waits, m_progress >= 0 ? 2 : 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            Kill();
            break;
        }
        if (waits[0].revents) break;
        if (waits[1].revents) {
            const auto progress = ReadProgress();
            if (!progress) {
                ::close(m_progress);
                m_progress = -1;
            }
            begun = begun || (progress && *progress);
        }
    }
    return Reap();
}

int LinuxCapture::Reap() {
    if (m_pidfd < 0 || m_reaped) return -1;
    const auto info = platform_linux::PidfdReap(m_pidfd);
    m_reaped = true;
    return info.si_code == CLD_EXITED ? info.si_status : -info.si_status;
}

}  // namespace

std::unique_ptr<CaptureProcess> StartLinuxCapture(platform_linux::PollLoop& loop, const std::vector<std::string>& argv,
                                                  CaptureProcess::Events events,
                                                  const std::vector<std::vector<std::string>>& soundFeeds) {
    auto capture = std::make_unique<LinuxCapture>(loop, argv, std::move(events), soundFeeds);
    if (!capture->Running()) return nullptr;
    return capture;
}

}  // namespace recorder
