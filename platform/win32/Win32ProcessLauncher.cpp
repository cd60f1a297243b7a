#include "Win32ProcessLauncher.h"

#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <string>

#include "BatchFolder.h"
#include "InstallationFolder.h"
#include "WideText.h"
#include "platform/processes/CommandLine.h"
#include "platform/processes/WebAddress.h"
#include "platform/profile/Utf8Path.h"

namespace platform_win32 {
namespace {

// How long an ended process may take to be gone.
constexpr DWORD kEndLimitMs = 5000;

// The handle keeps the process number from being handed on, so ending it reaches exactly it.
class Win32ChildProcess : public ports::ChildProcess {
public:
    // Takes over the handle and closes it at the end; destroying the object does not end the
    // process.
    Win32ChildProcess(HANDLE process, DWORD id) : m_process(process), m_id(id) {}
    ~Win32ChildProcess() override { CloseHandle(m_process); }
    std::uint32_t Id() const override { return m_id; }
    bool Terminate() override {
        // A process that has already ended gives false, so callers can tell it from one ended
        // here.
        if (HasEnded()) return false;
        if (!TerminateProcess(m_process, 1)) return false;
        // TerminateProcess returns before the process is gone, hence the wait.
        WaitForSingleObject(m_process, kEndLimitMs);
        m_ended = true;
        return true;
    }
    bool HasEnded() override {
        // A wait of 0 ms just looks. Once the end was seen it is remembered, and the system is not
        // asked again.
        if (!m_ended) m_ended = WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0;
        return m_ended;
    }

private:
    HANDLE m_process;
    DWORD m_id;
    bool m_ended = false;
};

// A name no other batch of any program ever had.
std::filesystem::path NewBatchName(const std::filesystem::path& folder) {
    // The counter tells apart batches that this process names within the same clock step; the
    // process number does so between processes running at once. A name looks like
    // 1234-133500000000000000-0.
    static std::atomic<unsigned> counter{0};
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    const auto time = static_cast<std::uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
    return folder /
           (std::to_string(GetCurrentProcessId()) + "-" + std::to_string(time) + "-" + std::to_string(counter++));
}

// A short write counts as a failure. For a text of 4 GiB or more the cast shortens the length, and
// the comparison with the full size then gives false.
bool WriteAll(HANDLE file, const std::string& text) {
    DWORD wrote = 0;
    return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr) && wrote == text.size();
}

bool Open(const std::wstring& target) {
    SHELLEXECUTEINFOW open{};
    open.cbSize = sizeof open;
    // NOASYNC lets the shell finish its work before the call returns, as a thread without a
    // message loop needs; NO_UI keeps error boxes away, so a failure shows in the result alone.
    open.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    open.lpVerb = L"open";
    open.lpFile = target.c_str();
    open.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&open);
}

}  // namespace

Win32ProcessLauncher::Win32ProcessLauncher(processes::JobPool pool) : m_pool(std::move(pool)) {}

Win32ProcessLauncher::~Win32ProcessLauncher() = default;

std::unique_ptr<ports::ChildProcess> Win32ProcessLauncher::StartHidden(const std::filesystem::path& program) {
    // Without a separate program name Windows takes the program from the start of the line, so a
    // path with spaces must be quoted. CreateProcessW may write into the line, which therefore
    // needs a buffer of its own.
    std::wstring line = WideOf(processes::QuotedArgument(text::Utf8Of(program)));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                        &started))
        return nullptr;
    // The process handle passes to the child object; the thread's handle has no further use and
    // would otherwise stay open.
    CloseHandle(started.hThread);
    return std::make_unique<Win32ChildProcess>(started.hProcess, started.dwProcessId);
}

bool Win32ProcessLauncher::LaunchBatch(const std::vector<std::vector<std::string>>& argvs) {
    if (!m_pool) return false;
    // Checked before anything is written: one empty command line refuses the whole batch.
    for (const auto& argv : argvs)
        if (argv.empty()) return false;
    // With a pool, nothing to run is a success even when the runner is missing, as that is looked
    // at afterwards.
    if (argvs.empty()) return true;
    std::error_code error;
    if (!std::filesystem::is_regular_file(m_pool->runner, error)) return false;
    std::filesystem::create_directories(m_pool->folder, error);
    // Locked before it gets its name, so no reader ever takes it for a dead runner's leftover.
    const auto name = NewBatchName(m_pool->folder);
    const auto partial = std::filesystem::path(name).concat(".part");
    const auto batch = std::filesystem::path(name).concat(processes::kBatchExtension);
    void* file = OpenBatch(partial, true);
    if (!file) return false;
    // Renamed last, so a file under the batch name already holds its full text. Flags of 0 make
    // the move fail rather than replace a file of that name.
    if (!Lock(file, BatchLock::Owner, true) || !WriteAll(file, processes::EncodeBatch(argvs)) ||
        !MoveFileExW(partial.c_str(), batch.c_str(), 0)) {
        RemoveAndClose(file);
        return false;
    }
    HandOverInTheBackground(file, batch);
    return true;
}

void Win32ProcessLauncher::HandOverInTheBackground(void* file, const std::filesystem::path& batch) {
    // The work gets its own copies of the path and the pool, so it reads nothing from this object.
    // If it cannot be started, nobody else would release the file.
    if (!m_handOvers.Start([file, batch, pool = *m_pool] { HandOver(file, batch, pool); })) RemoveAndClose(file);
}

void Win32ProcessLauncher::TakeOverUnfinished() {
    std::error_code error;
    // The runner is looked for first, so no orphan is taken when there is nothing to hand it to.
    if (!m_pool || !std::filesystem::is_regular_file(m_pool->runner, error)) return;
    for (const auto& orphan : TakeOrphanBatches(m_pool->folder)) HandOverInTheBackground(orphan.file, orphan.path);
}

bool Win32ProcessLauncher::IsBeingMade(const std::filesystem::path& output) const {
    return m_pool && processes::IsOutputPending(JobsIn(m_pool->folder), output);
}

bool Win32ProcessLauncher::IsInUse(const std::filesystem::path& file) const {
    return m_pool && processes::IsFileInUse(JobsIn(m_pool->folder), file);
}

bool Win32ProcessLauncher::EndLeftover(std::uint32_t pid) {
    if (pid == 0 || pid == GetCurrentProcessId()) return false;
    // Held from before the check, so the end reaches the process that was checked.
    const HANDLE process = OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
    if (!process) return false;
    const bool ended = RunsProgramOfCurrentFolder(process) && WaitForSingleObject(process, 0) == WAIT_TIMEOUT && TerminateProcess(process, 1);
    if (ended) WaitForSingleObject(process, kEndLimitMs);
    CloseHandle(process);
    return ended;
}

bool Win32ProcessLauncher::ShellOpen(const std::string& target) {
    // A web address goes to the shell as it is; anything else must name an existing file or
    // folder.
    if (processes::IsWebAddress(target)) return Open(WideOf(target));
    std::error_code error;
    const auto path = text::PathOfUtf8(target);
    if (target.empty() || !std::filesystem::exists(path, error)) return false;
    // With the full path a bare name such as notes.txt means the one in the current folder,
    // whatever places the shell would search.
    const auto absolute = std::filesystem::absolute(path, error);
    return !error && Open(absolute.native());
}

int MachineJobBound() {
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    // A failed memory query counts as 0 bytes available. The processors of all groups are counted,
    // for one group holds at most 64.
    const std::uint64_t available = GlobalMemoryStatusEx(&memory) ? memory.ullAvailPhys : 0;
    return processes::JobBoundFor(GetActiveProcessorCount(ALL_PROCESSOR_GROUPS), available);
}

}  // namespace platform_win32
