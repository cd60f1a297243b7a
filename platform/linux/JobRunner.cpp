// vomicam-jobs BATCH-FILE POOL-FOLDER BOUND, with the batch file open and locked on descriptor 3.
//
// Runs the batch's jobs in order, each only once it holds one of BOUND slot files of the pool
// folder (0: no bound). The job itself inherits the slot's lock and keeps it until it ends, so
// the bound holds across runners, across programs and across a crash of this runner. Each job's
// state and process are written into the batch file as it moves on; the file goes when every
// job has ended. Jobs of the pool that write the same file run one after the other.
//
// The runner and every job run at the lowest processor and disk priority there is.
//
// A batch may be a dead runner's, taken over: its ended jobs stay ended, a job it had started
// runs again once that process has ended (nobody saw how it ended), the rest as usual. At its
// start a runner also takes over every other dead runner's batch of its pool.
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "InstallationFolder.h"
#include "BatchFolder.h"
#include "platform/processes/JobBatch.h"
#include "platform/processes/JobOutputCheck.h"
#include "platform/processes/TraceLog.h"
#include "Spawn.h"

namespace {

using processes::BatchJob;
using processes::JobState;

constexpr int kBatchFd = 3;

void Mark(BatchJob& job, JobState state) {
    job.state = state;
    const std::string bytes = processes::EncodeState(state, job.process);
    ::pwrite(kBatchFd, bytes.data(), bytes.size(), static_cast<off_t>(job.stateOffset));
}

// A slot whose lock we hold, or -1 when every slot is taken.
int TakeSlot(const std::filesystem::path& folder, int bound) {
    for (int i = 0; i < bound; ++i) {
        const auto name = folder / ("slot-" + std::to_string(i) + ".lock");
        const int slot = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (slot >= 0 && ::flock(slot, LOCK_EX | LOCK_NB) == 0) return slot;
        if (slot >= 0) ::close(slot);
    }
    return -1;
}

// `keep` (if any) becomes the program's descriptor 3 and nothing else of ours goes with it. It
// stays in the runner's session, so in the runner's scheduling group (see RunInTheBackground).
pid_t Start(const std::vector<std::string>& argv, int keep) {
    return platform_linux::SpawnProgram(argv, {platform_linux::Stdio::Inherited, false, keep});
}

// A runner of our own for every dead runner's batch of the pool.
void TakeOverOrphans(const std::string& self, const std::filesystem::path& pool, const std::string& bound) {
    for (const auto& orphan : platform_linux::TakeOrphanBatches(pool)) {
        Start({self, orphan.file.string(), pool.string(), bound}, orphan.fd);  // reaped by our own loop
        ::close(orphan.fd);
    }
}

// Starts the job when it may run now; false when it has to wait. A job never writes a file that
// another job of the pool is writing: it waits until that one has ended, so the later job's
// file is the one that stays, whole. Runners choose one at a time, so two never both see a
// file free.
bool StartNext(BatchJob& job, const std::filesystem::path& pool, int bound, std::map<pid_t, BatchJob*>& running,
               const processes::TraceLog& trace) {
    if (job.state == JobState::Ended) return true;
    if (job.state == JobState::Running && platform_linux::IsAlive(job.process)) return false;
    std::error_code ignored;
    std::filesystem::create_directories(pool, ignored);  // a pool folder tidied away meanwhile
    const int gate = ::open((pool / "start.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (gate >= 0) ::flock(gate, LOCK_EX);
    bool started = false;
    if (job.output.empty() ||
        !processes::IsOutputRunning(platform_linux::JobsIn(pool), job.output, platform_linux::IsAlive)) {
        const int slot = bound > 0 ? TakeSlot(pool, bound) : -1;
        if (bound <= 0 || slot >= 0) {
            processes::RemoveLinkAt(job.output);
            const pid_t pid = Start(job.argv, slot);
            // Our copy goes at once: the job alone holds the slot from here on.
            if (slot >= 0) ::close(slot);
            // The child is ours and unreaped, so its number is still its own.
            const auto stamp = pid > 0 ? platform_linux::StampOf(static_cast<std::uint32_t>(pid)) : std::nullopt;
            job.process = stamp.value_or(platform_linux::ProcessStamp{});
            if (pid > 0) running.emplace(pid, &job);
            else trace.Append(processes::JobFailureLine(job, std::nullopt));
            Mark(job, pid > 0 ? JobState::Running : JobState::Ended);
            started = true;
        }
    }
    if (gate >= 0) ::close(gate);
    return started;
}

void Pause() {
    const timespec pause{0, 20'000'000};
    ::nanosleep(&pause, nullptr);
}

// Where the kernel groups tasks by session (autogroup), the idle policy ranks a task only
// within its group, and the runner's session is a group of its own that would take an equal
// share beside the program's: the group goes to the lowest weight as well. The kernel takes
// such a change from a user once per 0.1 s, so a runner started just after another one waits.
void LowerOwnSchedulingGroup() {
    if (::getsid(0) != ::getpid()) return;  // never the session of whoever started it
    const int fd = ::open("/proc/self/autogroup", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;  // a kernel without autogroups
    for (int attempt = 0; attempt < 25 && ::write(fd, "19", 2) < 0 && errno == EAGAIN; ++attempt) Pause();
    ::close(fd);
}

// Cuts run while the player's game (or its client) needs the machine: only on processor time
// and disk time nobody else wants. Every job inherits all of it from the runner.
void RunInTheBackground() {
    constexpr int kWhoProcess = 1, kClassIdle = 3, kClassShift = 13;
    const sched_param none{};
    if (::sched_setscheduler(0, SCHED_IDLE, &none) != 0) ::setpriority(PRIO_PROCESS, 0, 19);
    ::syscall(SYS_ioprio_set, kWhoProcess, 0, kClassIdle << kClassShift);
    LowerOwnSchedulingGroup();
}

}  // namespace

int main(int argc, char** argv) {
    if (!platform_linux::RunsInItsInstallationFolder()) {
        platform_linux::ReportForeignFolder("vomicam-jobs");
        return 2;
    }
    if (argc != 4) return 2;
    RunInTheBackground();
    const std::filesystem::path batchFile = argv[1];
    const std::filesystem::path pool = argv[2];
    const int bound = std::atoi(argv[3]);
    std::string text;
    char buffer[65536];
    for (ssize_t got; (got = ::read(kBatchFd, buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return 1;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    auto jobs = processes::DecodeBatch(text);
    if (!jobs) return 1;
    TakeOverOrphans(argv[0], pool, argv[3]);
    const processes::TraceLog trace(processes::TraceFileOf(pool, "vomicam-jobs"));

    std::map<pid_t, BatchJob*> running;
    std::size_t next = 0;
    while (next < jobs->size() || !running.empty()) {
        int status = 0;
        for (pid_t ended; (ended = ::waitpid(-1, &status, WNOHANG)) > 0;) {
            const auto it = running.find(ended);
            if (it == running.end()) continue;
            const bool exitedZero = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (!exitedZero)
                trace.Append(processes::JobFailureLine(
                    *it->second, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)));
            processes::KeepOnlyWholeOutput(it->second->output, it->second->argv, exitedZero);
            Mark(*it->second, JobState::Ended);
            running.erase(it);
        }
        if (next < jobs->size() && StartNext((*jobs)[next], pool, bound, running, trace)) {
            ++next;
            continue;
        }
        Pause();
    }
    ::unlink(batchFile.c_str());
    return 0;
}
