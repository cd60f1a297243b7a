/*
 * Keeps track of which process runs each batch file, using two byte-range locks on the open file.
 * HandOver starts a runner and gives up the owner's lock only after waiting for its signal, while
 * TakeOrphanBatches probes both locks to find batches nobody runs. Since Windows drops a lock when
 * its handle is closed or its process ends, a crashed runner needs no cleanup of its own. JobsIn
 * takes no lock and simply reads what is there. Process stamps pair an id with a creation time, so
 * that a reused id is not mistaken for the earlier process.
 */
#include "BatchFolder.h"

#include <windows.h>

#include <atomic>
#include <string>

#include "WideText.h"
#include "platform/processes/CommandLine.h"
#include "platform/profile/Utf8Path.h"

namespace platform_win32 {
namespace {

// Opening succeeds only if the share modes of all openers agree, so both ways of opening a batch
// here use this one. The delete share lets a batch be marked for removal while others have it
// open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Far past any batch's end.
constexpr DWORD kLockOffsetHigh = 0x7fffffff;
// How long a new runner may take to start before its batch is left to whoever finds it.
constexpr DWORD kStartLimitMs = 60'000;

bool IsBatch(const std::filesystem::path& file) { return file.extension() == processes::kBatchExtension; }

// The two locks are neighbouring single bytes: Owner at offset 0x7fffffff00000000, HandOver one
// byte later. Lock and Unlock must both build the range here, as Windows unlocks only exactly the
// range that was locked.
OVERLAPPED AtLock(BatchLock lock) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(lock);
    at.OffsetHigh = kLockOffsetHigh;
    return at;
}

// A name for the hand-over's signal that no other hand-over on this machine ever had.
std::wstring NewSignalName() {
    static std::atomic<unsigned> counter{0};
    return L"Local\\vomicam-jobs-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64()) +
           L"-" + std::to_wstring(counter++);
}

}  // namespace

std::optional<ProcessStamp> StampOfProcess(void* process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    // A wait of zero only asks whether the process has ended: WAIT_TIMEOUT means it still runs.
    // The creation time alone would not tell, because it stays readable after the end while a
    // handle is open.
    if (WaitForSingleObject(process, 0) != WAIT_TIMEOUT || !GetProcessTimes(process, &created, &exited, &kernel, &user))
        return std::nullopt;
    return ProcessStamp{static_cast<std::uint32_t>(GetProcessId(process)),
                        static_cast<std::uint64_t>(created.dwHighDateTime) << 32 | created.dwLowDateTime};
}

std::optional<ProcessStamp> StampOf(std::uint32_t pid) {
    // SYNCHRONIZE is needed for the wait in StampOfProcess, the limited query right for the
    // process times.
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
    if (!process) return std::nullopt;
    const auto stamp = StampOfProcess(process);
    CloseHandle(process);
    return stamp;
}

// A process that got the same id later has another creation time, so its stamp differs and the old
// process counts as gone.
bool IsAlive(const ProcessStamp& process) {
    const auto now = StampOf(process.pid);
    return now && *now == process;
}

bool Lock(void* file, BatchLock lock, bool wait) {
    OVERLAPPED at = AtLock(lock);
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    return LockFileEx(file, flags, 0, 1, 0, &at);
}

void Unlock(void* file, BatchLock lock) {
    OVERLAPPED at = AtLock(lock);
    UnlockFileEx(file, 0, 1, 0, &at);
}

void* OpenBatch(const std::filesystem::path& file, bool create) {
    const HANDLE handle =
        CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kShareAll, nullptr,
                    create ? CREATE_NEW : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

bool ReadWhole(void* file, std::string& text) {
    text.clear();
    char buffer[65536];
    for (std::uint64_t at = 0;;) {
        // The offset is given with each read, so the handle's file position does not matter and a
        // second call starts at the beginning again. A file of 70000 bytes is read as 65536, then
        // 4464, and the read at 70000 reports the end.
        OVERLAPPED from{};
        from.Offset = static_cast<DWORD>(at);
        from.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, &from)) return GetLastError() == ERROR_HANDLE_EOF;
        if (got == 0) return true;
        text.append(buffer, got);
        at += got;
    }
}

void RemoveAndClose(void* file) {
    FILE_DISPOSITION_INFO remove{TRUE};
    SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
    CloseHandle(file);
}

std::vector<processes::BatchJob> JobsIn(const std::filesystem::path& folder) {
    std::vector<processes::BatchJob> jobs;
    std::error_code error;
    std::string text;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!IsBatch(it->path())) continue;
        const HANDLE file = CreateFileW(it->path().c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        const bool read = ReadWhole(file, text);
        CloseHandle(file);
        const auto batch = read ? processes::DecodeBatch(text) : std::nullopt;
        if (batch) jobs.insert(jobs.end(), batch->begin(), batch->end());
    }
    return jobs;
}

std::vector<OrphanBatch> TakeOrphanBatches(const std::filesystem::path& folder) {
    std::vector<OrphanBatch> orphans;
    std::error_code error;
    std::string text;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!IsBatch(it->path())) continue;
        void* file = OpenBatch(it->path(), false);
        if (!file) continue;
        // The owner's lock comes first: holding it keeps other callers of this function away from
        // the batch while the rest is examined.
        if (!Lock(file, BatchLock::Owner, false)) {
            CloseHandle(file);  // its runner lives
            continue;
        }
        // A free owner's lock is not proof enough, since a new runner may hold the hand-over lock
        // and be waiting for it. Closing the file gives back the owner's lock just taken, so that
        // runner can go on.
        if (!Lock(file, BatchLock::HandOver, false)) {
            CloseHandle(file);  // a runner is taking it over right now
            continue;
        }
        Unlock(file, BatchLock::HandOver);
        if (ReadWhole(file, text) && processes::DecodeBatch(text)) {
            // The handle stays open and passes to the caller, since closing it would release the
            // owner's lock.
            orphans.push_back({file, it->path()});
            continue;
        }
        RemoveAndClose(file);
    }
    return orphans;
}

bool HandOver(void* file, const std::filesystem::path& batch, const processes::JobPool& pool) {
    const std::wstring signalName = NewSignalName();
    // The event must exist before the process starts, because the runner gets only its name, as
    // the last argument. It is manual-reset, so it stays set once signalled.
    const HANDLE started = CreateEventW(nullptr, TRUE, FALSE, signalName.c_str());
    // Not const, as CreateProcessW may write into the command line it is given.
    std::wstring line =
        WideOf(processes::CommandLineOf({text::Utf8Of(pool.runner), text::Utf8Of(batch), text::Utf8Of(pool.folder),
                                         std::to_string(pool.bound), Utf8OfWide(signalName)}));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION runner{};
    const bool running =
        started && CreateProcessW(pool.runner.c_str(), line.data(), nullptr, nullptr, FALSE,
                                  IDLE_PRIORITY_CLASS | DETACHED_PROCESS, nullptr, nullptr, &startup, &runner);
    if (!running) {
        if (started) CloseHandle(started);
        RemoveAndClose(file);
        return false;
    }
    // Until the runner holds the hand-over lock, ours keeps the batch from looking dead.
    const HANDLE either[] = {started, runner.hProcess};
    WaitForMultipleObjects(2, either, FALSE, kStartLimitMs);
    CloseHandle(runner.hThread);
    CloseHandle(runner.hProcess);
    CloseHandle(started);
    Unlock(file, BatchLock::Owner);
    CloseHandle(file);
    return true;
}

}  // namespace platform_win32
