// vomicam-jobs.exe BATCH-FILE POOL-FOLDER BOUND SIGNAL
//
// Runs the batch's jobs in order, each only once one of BOUND slots of the pool folder is free
// (0: no bound). A slot file holds the process of the job that took it, so the bound holds
// across runners, across programs and across a crash of this runner: a slot is free again only
// when that process has ended. Each job's state and process are written into the batch file as
// it moves on; the file goes when every job has ended. Jobs of the pool that write the same
// file run one after the other.
//
// The runner takes the batch's hand-over lock, sets the named SIGNAL for the program that
// started it, and waits for the batch's owner's lock, which that program then lets go.
//
// The runner and every job run at the idle processor priority, and the runner in the
// background mode (low disk and memory priority too).
//
// A batch may be a dead runner's, taken over: its ended jobs stay ended, a job it had started
// runs again once that process has ended (nobody saw how it ended), the rest as usual. At its
// start a runner also takes over every other dead runner's batch of its pool.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "BatchFolder.h"
#include "InstallationFolder.h"
#include "WideText.h"
#include "platform/processes/CommandLine.h"
#include "platform/processes/JobBatch.h"
#include "platform/processes/JobOutputCheck.h"
#include "platform/processes/TraceLog.h"

namespace {

using processes::BatchJob;
using processes::JobState;
using processes::ProcessStamp;

struct Running {
    HANDLE process;
    BatchJob* job;
};

void Mark(HANDLE batch, BatchJob& job, JobState state) {
    job.state = state;
    const std::string bytes = processes::EncodeState(state, job.process);
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(job.stateOffset);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(job.stateOffset) >> 32);
    DWORD wrote = 0;
    WriteFile(batch, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, &at);
}

std::filesystem::path SlotFile(const std::filesystem::path& pool, int slot) {
    return pool / ("slot-" + std::to_string(slot) + ".lock");
}

// A slot whose job has ended (or that never had one), or nothing when every slot is taken.
std::optional<std::filesystem::path> FreeSlot(const std::filesystem::path& pool, int bound) {
    for (int i = 0; i < bound; ++i) {
        const auto slot = SlotFile(pool, i);
        ProcessStamp holder;
        unsigned long long ticks = 0;
        std::ifstream file(slot);
        if (!(file >> holder.pid >> ticks)) return slot;
        holder.startTicks = ticks;
        if (!platform_win32::IsAlive(holder)) return slot;
    }
    return std::nullopt;
}

// The job's process, started with nothing to read and nowhere to write but NUL, without a
// console (a hidden one would outlive a job that is ended), at the idle priority.
HANDLE Start(const std::vector<std::string>& argv, HANDLE null) {
    std::wstring line = platform_win32::WideOf(processes::CommandLineOf(argv));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = null;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, IDLE_PRIORITY_CLASS | DETACHED_PROCESS, nullptr,
                        nullptr, &startup, &started))
        return nullptr;
    CloseHandle(started.hThread);
    // Wine starts every process at the normal class whatever the flag asks; it keeps a class set.
    SetPriorityClass(started.hProcess, IDLE_PRIORITY_CLASS);
    return started.hProcess;
}

class Runner {
public:
    Runner(HANDLE batch, processes::JobPool pool, HANDLE null)
        : m_batch(batch), m_pool(std::move(pool)), m_null(null),
          m_trace(processes::TraceFileOf(m_pool.folder, "vomicam-jobs")) {}

    void Run(std::vector<BatchJob>& jobs) {
        std::size_t next = 0;
        while (next < jobs.size() || !m_running.empty()) {
            Reap();
            if (next < jobs.size() && StartNext(jobs[next])) {
                ++next;
                continue;
            }
            Sleep(20);
        }
    }

private:
    void Reap() {
        for (auto it = m_running.begin(); it != m_running.end();) {
            if (WaitForSingleObject(it->process, 0) != WAIT_OBJECT_0) {
                ++it;
                continue;
            }
            DWORD code = 1;
            GetExitCodeProcess(it->process, &code);
            if (code != 0) m_trace.Append(processes::JobFailureLine(*it->job, static_cast<int>(code)));
            processes::KeepOnlyWholeOutput(it->job->output, it->job->argv, code == 0);
            Mark(m_batch, *it->job, JobState::Ended);
            CloseHandle(it->process);
            it = m_running.erase(it);
        }
    }

    // Starts the job when it may run now; false when it has to wait. A job never writes a file
    // that another job of the pool is writing: it waits until that one has ended, so the later
    // job's file is the one that stays, whole. Runners choose one at a time (the pool's start
    // lock), so two never both see a file or a slot free.
    bool StartNext(BatchJob& job) {
        if (job.state == JobState::Ended) return true;
        if (job.state == JobState::Running && platform_win32::IsAlive(job.process)) return false;
        std::error_code ignored;
        std::filesystem::create_directories(m_pool.folder, ignored);  // a pool folder tidied away meanwhile
        const HANDLE gate = CreateFileW((m_pool.folder / "start.lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        OVERLAPPED whole{};
        const bool gated = gate != INVALID_HANDLE_VALUE && LockFileEx(gate, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole);
        bool started = false;
        if (job.output.empty() ||
            !processes::IsOutputRunning(platform_win32::JobsIn(m_pool.folder), job.output, platform_win32::IsAlive)) {
            const auto slot = m_pool.bound > 0 ? FreeSlot(m_pool.folder, m_pool.bound) : std::nullopt;
            if (m_pool.bound <= 0 || slot) {
                processes::RemoveLinkAt(job.output);
                const HANDLE process = Start(job.argv, m_null);
                const auto stamp = process ? platform_win32::StampOfProcess(process) : std::nullopt;
                job.process = stamp.value_or(ProcessStamp{});
                if (slot && stamp) std::ofstream(*slot, std::ios::trunc) << stamp->pid << ' ' << stamp->startTicks;
                if (process) m_running.push_back({process, &job});
                else m_trace.Append(processes::JobFailureLine(job, std::nullopt));
                Mark(m_batch, job, process ? JobState::Running : JobState::Ended);
                started = true;
            }
        }
        if (gated) UnlockFileEx(gate, 0, 1, 0, &whole);
        if (gate != INVALID_HANDLE_VALUE) CloseHandle(gate);
        return started;
    }

    HANDLE m_batch;
    processes::JobPool m_pool;
    HANDLE m_null;
    processes::TraceLog m_trace;
    std::vector<Running> m_running;
};

HANDLE InheritableNull() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE null = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                    OPEN_EXISTING, 0, nullptr);
    return null == INVALID_HANDLE_VALUE ? nullptr : null;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (!platform_win32::RunsInItsInstallationFolder()) {
        platform_win32::ReportForeignFolder("vomicam-jobs");
        return 2;
    }
    if (argc != 5) return 2;
    SetPriorityClass(GetCurrentProcess(), PROCESS_MODE_BACKGROUND_BEGIN);
    SetPriorityClass(GetCurrentProcess(), IDLE_PRIORITY_CLASS);
    const std::filesystem::path batchFile = argv[1];
    const processes::JobPool pool{platform_win32::ExecutableFolder() / "vomicam-jobs.exe", argv[2],
                                  static_cast<int>(std::wcstol(argv[3], nullptr, 10))};
    const HANDLE batch = platform_win32::OpenBatch(batchFile, false);
    if (!batch) return 1;
    platform_win32::Lock(batch, platform_win32::BatchLock::HandOver, true);
    if (const HANDLE signal = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[4])) {
        SetEvent(signal);
        CloseHandle(signal);
    }
    platform_win32::Lock(batch, platform_win32::BatchLock::Owner, true);
    std::string text;
    auto jobs = platform_win32::ReadWhole(batch, text) ? processes::DecodeBatch(text) : std::nullopt;
    if (!jobs) return 1;
    for (const auto& orphan : platform_win32::TakeOrphanBatches(pool.folder))
        platform_win32::HandOver(orphan.file, orphan.path, pool);

    Runner(batch, pool, InheritableNull()).Run(*jobs);
    platform_win32::RemoveAndClose(batch);
    return 0;
}
