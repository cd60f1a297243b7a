// vomicam-jobs BATCH-FILE POOL-FOLDER BOUND, with the batch file open and locked on descriptor 3.
//
// Runs the batch's jobs in order, each only once it holds one of BOUND slot files of the pool
// folder (0: no bound). The job itself inherits the slot's lock and keeps it until it ends, so
// the bound holds across runners, across programs and across a crash of this runner. Each job's
// state is written into the batch file as it moves on; the file goes when every job has ended.
// Jobs of the pool that write the same file run one after the other.
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "JobBatch.h"

extern char** environ;

namespace {

using platform_linux::BatchJob;
using platform_linux::JobState;

constexpr int kBatchFd = 3;

void Mark(const BatchJob& job, JobState state) {
    const char byte = static_cast<char>(state);
    ::pwrite(kBatchFd, &byte, 1, static_cast<off_t>(job.stateOffset));
}

// A slot whose lock we hold, or -1 when every slot is taken.
int TakeSlot(const std::filesystem::path& folder, int bound) {
    for (int i = 0; i < bound; ++i) {
        const auto name = folder / ("slot-" + std::to_string(i) + ".lock");
        const int slot = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (slot >= 0 && ::flock(slot, LOCK_EX | LOCK_NB) == 0) return slot;
        if (slot >= 0) ::close(slot);
    }
    return -1;
}

// The job gets the slot (if any) as its descriptor 3 and nothing else of ours; its own session,
// as any detached program.
pid_t Start(const BatchJob& job, int slot) {
    std::vector<std::string> arguments(job.argv);
    std::vector<char*> pointers;
    for (auto& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    if (slot >= 0) posix_spawn_file_actions_adddup2(&actions, slot, 3);
    else posix_spawn_file_actions_addclose(&actions, kBatchFd);
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, pointers[0], &actions, &attributes, pointers.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// Starts the job when it may run now; false when it has to wait. A job never writes a file that
// another job of the pool is writing: it waits until that one has ended, so the later job's
// file is the one that stays, whole. Runners choose one at a time, so two never both see a
// file free.
bool StartNext(const BatchJob& job, const std::filesystem::path& pool, int bound, std::map<pid_t, const BatchJob*>& running) {
    std::error_code ignored;
    std::filesystem::create_directories(pool, ignored);  // a pool folder tidied away meanwhile
    const int gate = ::open((pool / "start.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (gate >= 0) ::flock(gate, LOCK_EX);
    bool started = false;
    if (job.output.empty() || !platform_linux::IsOutputRunning(pool, job.output)) {
        const int slot = bound > 0 ? TakeSlot(pool, bound) : -1;
        if (bound <= 0 || slot >= 0) {
            const pid_t pid = Start(job, slot);
            // Our copy goes at once: the job alone holds the slot from here on.
            if (slot >= 0) ::close(slot);
            if (pid > 0) running.emplace(pid, &job);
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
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
    auto jobs = platform_linux::DecodeBatch(text);
    if (!jobs) return 1;

    std::map<pid_t, const BatchJob*> running;
    std::size_t next = 0;
    while (next < jobs->size() || !running.empty()) {
        int status = 0;
        for (pid_t ended; (ended = ::waitpid(-1, &status, WNOHANG)) > 0;) {
            const auto it = running.find(ended);
            if (it == running.end()) continue;
            Mark(*it->second, JobState::Ended);
            running.erase(it);
        }
        if (next < jobs->size() && StartNext((*jobs)[next], pool, bound, running)) {
            ++next;
            continue;
        }
        Pause();
    }
    ::unlink(batchFile.c_str());
    return 0;
}
