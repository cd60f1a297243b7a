#include "LinuxProcessLauncher.h"

#include "Pidfd.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace platform_linux {
namespace {

class LinuxChildProcess : public ports::ChildProcess {
public:
    LinuxChildProcess(pid_t pid, int pidfd) : m_pid(pid), m_pidfd(pidfd) {}
    ~LinuxChildProcess() override {
        if (m_pidfd < 0) return;
        if (HasEnded()) Reap();  // no zombie for a child that ended by itself
        ::close(m_pidfd);
    }
    std::uint32_t Id() const override { return static_cast<std::uint32_t>(m_pid); }
    bool Terminate() override {
        if (m_reaped) return false;
        if (HasEnded()) {
            Reap();
            return false;
        }
        // Through the pidfd, so a number the system has handed on can never be hit.
        if (!PidfdSignal(m_pidfd, SIGKILL)) return false;
        Reap();
        return true;
    }

private:
    bool HasEnded() const {
        pollfd wait{m_pidfd, POLLIN, 0};
        return ::poll(&wait, 1, 0) > 0;
    }
    void Reap() {
        PidfdReap(m_pidfd);
        m_reaped = true;
    }

    pid_t m_pid;
    int m_pidfd;
    bool m_reaped = false;
};

// The program as exec will find it: a name with a slash as it stands, else searched in PATH.
std::string Resolve(const std::string& program) {
    if (program.empty()) return {};
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0 ? program : std::string();
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/bin:/bin";
    while (true) {
        const auto end = folders.find(':');
        std::string candidate(folders.substr(0, end));
        candidate = (candidate.empty() ? std::string(".") : candidate) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string_view::npos) return {};
        folders.remove_prefix(end + 1);
    }
}

// Between fork and exec only async-signal-safe calls: everything is prepared beforehand.
[[noreturn]] void BecomeDetached(const char* program, char* const* argv, const char* queue,
                                 const std::vector<std::string>& slots) {
    ::setsid();
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signal : {SIGINT, SIGTERM, SIGPIPE, SIGCHLD, SIGHUP}) ::signal(signal, SIG_DFL);
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0) ::_exit(127);
    // stderr too: a pipe nobody reads would stall or kill the program once we are gone.
    for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
    if (null > 2) ::close(null);
    if (queue) {
        const int queueFd = ::open(queue, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (queueFd < 0 || ::flock(queueFd, LOCK_EX) != 0) ::_exit(127);
        for (bool found = false; !found;) {
            for (const auto& slot : slots) {
                // Not close-on-exec: the program itself holds the slot until it ends.
                const int slotFd = ::open(slot.c_str(), O_RDWR | O_CREAT, 0600);
                if (slotFd >= 0 && ::flock(slotFd, LOCK_EX | LOCK_NB) == 0) {
                    found = true;
                    break;
                }
                if (slotFd >= 0) ::close(slotFd);
            }
            if (!found) {
                const timespec pause{0, 50'000'000};
                ::nanosleep(&pause, nullptr);
            }
        }
        ::close(queueFd);
    }
    ::execve(program, argv, environ);
    ::_exit(127);
}

}  // namespace

LinuxProcessLauncher::LinuxProcessLauncher(std::filesystem::path slotFolder, int maxRunning)
    : m_slotFolder(std::move(slotFolder)), m_maxRunning(maxRunning) {}

std::unique_ptr<ports::ChildProcess> LinuxProcessLauncher::StartHidden(const std::filesystem::path& program) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string name = program.string();
    char* argv[] = {name.data(), nullptr};
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, name.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed) return nullptr;
    // Safe against reuse: the child is ours and unreaped, so its number is still its own.
    const int pidfd = PidfdOpen(pid);
    if (pidfd < 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return nullptr;
    }
    return std::make_unique<LinuxChildProcess>(pid, pidfd);
}

bool LinuxProcessLauncher::LaunchDetached(const std::vector<std::string>& argv) { return Launch(argv, true); }

bool LinuxProcessLauncher::Launch(const std::vector<std::string>& argv, bool bounded) {
    if (argv.empty()) return false;
    const auto program = Resolve(argv[0]);
    if (program.empty()) return false;
    std::vector<std::string> arguments(argv);
    std::vector<char*> pointers;
    for (auto& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    std::string queue;
    std::vector<std::string> slots;
    if (bounded && m_maxRunning > 0) {
        std::error_code ignored;
        std::filesystem::create_directories(m_slotFolder, ignored);
        queue = (m_slotFolder / "queue.lock").string();
        for (int i = 0; i < m_maxRunning; ++i) slots.push_back((m_slotFolder / ("slot-" + std::to_string(i) + ".lock")).string());
    }
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // The middle child ends at once, so the program is nobody's zombie: init adopts it.
        const pid_t grandchild = ::fork();
        if (grandchild == 0) BecomeDetached(program.c_str(), pointers.data(), queue.empty() ? nullptr : queue.c_str(), slots);
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool IsWebAddress(std::string_view target) {
    auto startsWith = [&](std::string_view scheme) {
        if (target.size() <= scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            char c = target[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != scheme[i]) return false;
        }
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    for (unsigned char c : target)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool LinuxProcessLauncher::ShellOpen(const std::string& target) {
    if (IsWebAddress(target)) return Launch({"xdg-open", target}, false);
    std::error_code error;
    if (target.empty() || !std::filesystem::exists(target, error)) return false;
    // Absolute, so a name that begins with '-' can never read as an option.
    const auto path = std::filesystem::absolute(target, error);
    return !error && Launch({"xdg-open", path.string()}, false);
}

}  // namespace platform_linux
