#include "LinuxProcessLauncher.h"

#include "Pidfd.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "BatchFolder.h"
#include "platform/processes/JobBatch.h"
#include "platform/processes/WebAddress.h"
#include "Spawn.h"

namespace platform_linux {
namespace {

class LinuxChildProcess : public ports::ChildProcess {
public:
    LinuxChildProcess(pid_t pid, int pidfd) : m_pid(pid), m_pidfd(pidfd) {}
    ~LinuxChildProcess() override {
        if (m_pidfd < 0) return;
        if (!m_reaped && HasExited()) Reap();  // no zombie for a child that ended by itself
        ::close(m_pidfd);
    }
    std::uint32_t Id() const override { return static_cast<std::uint32_t>(m_pid); }
    bool Terminate() override {
        if (m_reaped) return false;
        if (HasExited()) {
            Reap();
            return false;
        }
        // Through the pidfd, so a number the system has handed on can never be hit.
        if (!PidfdSignal(m_pidfd, SIGKILL)) return false;
        Reap();
        return true;
    }

    bool HasEnded() override {
        if (m_reaped) return true;
        if (!HasExited()) return false;
        Reap();
        return true;
    }

private:
    bool HasExited() const {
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

// Never a zombie, never waited for by the caller.
void Reap(pid_t pid) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// A name no other batch of any program ever had.
std::filesystem::path NewBatchName(const std::filesystem::path& folder) {
    static std::atomic<unsigned> counter{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return folder / (std::to_string(::getpid()) + "-" + std::to_string(now.tv_sec) + std::to_string(now.tv_nsec) + "-" +
                     std::to_string(counter++));
}

bool WriteAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

std::uint64_t AvailableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    while (meminfo >> key >> kib >> unit)
        if (key == "MemAvailable:") return kib * 1024;
    return 0;
}

}  // namespace

LinuxProcessLauncher::LinuxProcessLauncher(JobPool pool) : m_pool(std::move(pool)) {}

LinuxProcessLauncher::~LinuxProcessLauncher() = default;

std::unique_ptr<ports::ChildProcess> LinuxProcessLauncher::StartHidden(const std::filesystem::path& program) {
    const pid_t pid = SpawnProgram({program.string()}, {Stdio::InputFromNull, false, -1});
    if (pid < 0) return nullptr;
    // Safe against reuse: the child is ours and unreaped, so its number is still its own.
    const int pidfd = PidfdOpen(pid);
    if (pidfd < 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return nullptr;
    }
    return std::make_unique<LinuxChildProcess>(pid, pidfd);
}

bool LinuxProcessLauncher::LaunchBatch(const std::vector<std::vector<std::string>>& argvs) {
    if (!m_pool) return false;
    for (const auto& argv : argvs)
        if (argv.empty()) return false;
    if (argvs.empty()) return true;
    const std::string runner = m_pool->runner.string();
    if (::access(runner.c_str(), X_OK) != 0) return false;
    std::error_code error;
    std::filesystem::create_directories(m_pool->folder, error);
    // Locked before it gets its name, so no reader ever takes it for a dead runner's leftover;
    // the runner inherits the lock with the descriptor.
    const auto name = NewBatchName(m_pool->folder);
    const auto partial = std::filesystem::path(name).concat(".part");
    const auto batch = std::filesystem::path(name).concat(processes::kBatchExtension);
    const int fd = ::open(partial.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX) != 0 || !WriteAll(fd, processes::EncodeBatch(argvs)) || ::lseek(fd, 0, SEEK_SET) != 0 ||
        ::rename(partial.c_str(), batch.c_str()) != 0) {
        ::unlink(partial.c_str());
        ::close(fd);
        return false;
    }
    return HandOver(fd, batch);
}

bool LinuxProcessLauncher::HandOver(int fd, const std::filesystem::path& batch) {
    // The spawn waits until the runner has been scheduled and has started; the thread that pays
    // that reaps the runner afterwards.
    const std::string runner = m_pool->runner.string();
    const std::vector<std::string> argv{runner, batch.string(), m_pool->folder.string(), std::to_string(m_pool->bound)};
    const auto runnerPid = std::make_shared<pid_t>(-1);
    const bool started = m_handOvers.Start(
        [argv, fd, batch, runnerPid] {
            *runnerPid = SpawnProgram(argv, {Stdio::AllToNull, true, fd});
            if (*runnerPid < 0) ::unlink(batch.c_str());
            ::close(fd);
        },
        [runnerPid] {
            if (*runnerPid > 0) Reap(*runnerPid);
        });
    if (!started) {
        ::unlink(batch.c_str());
        ::close(fd);
    }
    return started;
}

void LinuxProcessLauncher::TakeOverUnfinished() {
    if (!m_pool || ::access(m_pool->runner.c_str(), X_OK) != 0) return;
    for (const auto& orphan : TakeOrphanBatches(m_pool->folder)) HandOver(orphan.fd, orphan.file);
}

bool LinuxProcessLauncher::IsBeingMade(const std::filesystem::path& output) const {
    return m_pool && processes::IsOutputPending(JobsIn(m_pool->folder), output);
}

bool LinuxProcessLauncher::IsInUse(const std::filesystem::path& file) const {
    return m_pool && processes::IsFileInUse(JobsIn(m_pool->folder), file);
}

namespace {

// Whether the process works in this process's current folder (the same device and inode).
bool WorksHere(std::uint32_t pid) {
    struct stat theirs {}, ours {};
    return ::stat(("/proc/" + std::to_string(pid) + "/cwd").c_str(), &theirs) == 0 && ::stat(".", &ours) == 0 &&
           theirs.st_dev == ours.st_dev && theirs.st_ino == ours.st_ino;
}

}  // namespace

bool LinuxProcessLauncher::EndLeftover(std::uint32_t pid) {
    if (pid == 0 || static_cast<pid_t>(pid) == ::getpid()) return false;
    // Held from before the check, so the signal reaches the process that was checked.
    const int pidfd = PidfdOpen(static_cast<pid_t>(pid));
    if (pidfd < 0) return false;
    const bool ended = WorksHere(pid) && PidfdSignal(pidfd, SIGKILL);
    ::close(pidfd);
    return ended;
}

bool LinuxProcessLauncher::ShellOpen(const std::string& target) {
    if (processes::IsWebAddress(target)) return Open(target);
    std::error_code error;
    if (target.empty() || !std::filesystem::exists(target, error)) return false;
    // Absolute, so a name that begins with '-' can never read as an option.
    const auto path = std::filesystem::absolute(target, error);
    return !error && Open(path.string());
}

bool LinuxProcessLauncher::Open(const std::string& target) {
    const pid_t pid = SpawnProgram({"xdg-open", target}, {Stdio::AllToNull, true, -1});
    if (pid < 0) return false;
    std::thread(Reap, pid).detach();
    return true;
}

int MachineJobBound() {
    cpu_set_t usable;
    const unsigned cores = ::sched_getaffinity(0, sizeof usable, &usable) == 0
                               ? static_cast<unsigned>(CPU_COUNT(&usable))
                               : std::thread::hardware_concurrency();
    return processes::JobBoundFor(cores, AvailableMemory());
}

}  // namespace platform_linux
