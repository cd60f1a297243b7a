/*
 * Starts a program with pipes on its input and output and passes its output to a handler as it
 * comes. Start builds the pipes, creates the process suspended, puts it into a job and only then
 * lets it run and starts the reading thread. That thread runs Read until the output ends, then
 * waits for the process and reports its exit code. The destructor relies on this order: ending the
 * process ends the output, which ends the thread.
 */
#include "PipedChild.h"

#include <windows.h>

#include "WideText.h"
#include "platform/processes/CommandLine.h"

namespace platform_win32 {

namespace {

// A pipe whose one end the child inherits; the other stays ours only.
bool MakePipe(HANDLE& read, HANDLE& write, bool childReads) {
    // Both ends are created inheritable and ours is then taken out. A child that held the write
    // end of its own input would not see that input end when we close ours.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&read, &write, &inherit, 0)) return false;
    SetHandleInformation(childReads ? write : read, HANDLE_FLAG_INHERIT, 0);
    return true;
}

}  // namespace

std::unique_ptr<PipedChild> PipedChild::Start(const std::vector<std::string>& argv, Handlers handlers) {
    if (argv.empty()) return nullptr;
    HANDLE inputRead = nullptr, inputWrite = nullptr, outputRead = nullptr, outputWrite = nullptr;
    if (!MakePipe(inputRead, inputWrite, true)) return nullptr;
    if (!MakePipe(outputRead, outputWrite, false)) {
        CloseHandle(inputRead);
        CloseHandle(inputWrite);
        return nullptr;
    }
    // The child gets an inheritable duplicate, as our own error handle need not be inheritable.
    // Without a usable one its errors go to NUL.
    HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    HANDLE errorCopy = nullptr;
    if (!errors || errors == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), errors, GetCurrentProcess(), &errorCopy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        errorCopy = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                                nullptr);
    }
    // Only these three handles reach the child, whatever else this process lets be inherited.
    HANDLE inherited[] = {inputRead, outputWrite, errorCopy};
    SIZE_T size = 0;
    // This first call is expected to fail; it only reports the size the list needs.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> attributes(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    const bool listed = InitializeProcThreadAttributeList(list, 1, 0, &size) &&
                        UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                                  sizeof inherited, nullptr, nullptr);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = inputRead;
    startup.StartupInfo.hStdOutput = outputWrite;
    startup.StartupInfo.hStdError = errorCopy;
    startup.lpAttributeList = listed ? list : nullptr;
    std::wstring line = WideOf(processes::CommandLineOf(argv));
    PROCESS_INFORMATION started{};
    // Suspended until it is in the job, so nothing of it escapes the job. Detached: it needs no
    // console, and a hidden one (CREATE_NO_WINDOW) would outlive it.
    const bool ran = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                    DETACHED_PROCESS | CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT |
                                        (listed ? EXTENDED_STARTUPINFO_PRESENT : 0),
                                    nullptr, nullptr, &startup.StartupInfo, &started);
    if (listed) DeleteProcThreadAttributeList(list);
    // Our copies of the child's ends are closed whether or not it started. As long as this process
    // kept the output's write end open, ReadFile in Read would wait on after the child had gone.
    CloseHandle(inputRead);
    CloseHandle(outputWrite);
    if (errorCopy && errorCopy != INVALID_HANDLE_VALUE) CloseHandle(errorCopy);
    if (!ran) {
        CloseHandle(inputWrite);
        CloseHandle(outputRead);
        return nullptr;
    }
    std::unique_ptr<PipedChild> child(new PipedChild());
    child->m_process = started.hProcess;
    child->m_input = inputWrite;
    child->m_output = outputRead;
    child->m_job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!child->m_job ||
        !SetInformationJobObject(child->m_job, JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
        !AssignProcessToJobObject(child->m_job, started.hProcess)) {
        // The child object already owns the process, job and pipe handles and its destructor
        // closes them, so only the thread handle is closed here.
        TerminateProcess(started.hProcess, 1);
        CloseHandle(started.hThread);
        return nullptr;
    }
    ResumeThread(started.hThread);
    CloseHandle(started.hThread);
    // Started last, since Read uses m_output and m_process. On every failing path above, no
    // handler has been called.
    child->m_reader = std::thread(&PipedChild::Read, child.get(), std::move(handlers));
    return child;
}

void PipedChild::Read(Handlers handlers) {
    char buffer[4096];
    DWORD got = 0;
    // A chunk holds up to 4096 bytes and may end anywhere, in the middle of a line or of a UTF-8
    // character, so the handler has to join the pieces.
    while (ReadFile(m_output, buffer, sizeof buffer, &got, nullptr) && got > 0)
        handlers.output(std::string_view(buffer, got));
    // A process can close its output before it ends; asked too early, GetExitCodeProcess would
    // give STILL_ACTIVE (259).
    WaitForSingleObject(m_process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(m_process, &code);
    handlers.ended(code);
}

// The thread is joined before the handles it reads and waits on are closed. The object must not be
// destroyed from one of its handlers, because a thread cannot join itself.
PipedChild::~PipedChild() {
    Kill();
    if (m_reader.joinable()) m_reader.join();
    CloseInput();
    CloseHandle(m_output);
    CloseHandle(m_process);
    if (m_job) CloseHandle(m_job);
}

// Blocks while the pipe is full, until the child reads on.
bool PipedChild::Write(std::string_view text) {
    DWORD wrote = 0;
    return m_input && WriteFile(m_input, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr) &&
           wrote == text.size();
}

// Closing our end is how the child sees the end of its input. The reset to null makes a second
// call, such as the destructor's, do nothing.
void PipedChild::CloseInput() {
    if (m_input) CloseHandle(m_input);
    m_input = nullptr;
}

// Does not wait for the end. A child ended this way reports exit code 1 to the ended handler.
void PipedChild::Kill() {
    if (WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) TerminateProcess(m_process, 1);
}

std::optional<std::uint32_t> PipedChild::WaitFor(std::chrono::milliseconds time) {
    if (WaitForSingleObject(m_process, static_cast<DWORD>(time.count())) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(m_process, &code);
    return code;
}

}  // namespace platform_win32
