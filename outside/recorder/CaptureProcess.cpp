/*
 * Runs ffmpeg as a child process and builds the command line for it. The constructor starts the
 * child with two pipes: commands go to its standard input, and progress reports come back from its
 * standard output. A pidfd tells when it has ended and serves to signal and reap it. The usual
 * course is to wait until progress shows media time, ask for a stop and reap; FinishWithin does
 * this under a deadline. A child is reaped once at most, and the destructor kills one that was
 * not.
 */
#include "CaptureProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "FrameBand.h"
#include "platform/linux/Pidfd.h"

namespace recorder {

CaptureProcess::CaptureProcess(const std::vector<std::string>& argv) {
    // execvp takes pointers to writable characters, hence the copy. The pointers lead into these
    // strings, which must stay unchanged until the exec; building them before the fork spares the
    // child from allocating.
    std::vector<std::string> arguments(argv);
    std::vector<char*> pointers;
    for (auto& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    int commands[2], progress[2];
    // O_CLOEXEC keeps the original pipe ends out of ffmpeg, while the copies dup2 makes as 0 and 1
    // lack the flag and survive the exec. If ffmpeg inherited the writing end of its own input, it
    // would never see that input close.
    if (::pipe2(commands, O_CLOEXEC) != 0) return;
    if (::pipe2(progress, O_CLOEXEC) != 0) {
        ::close(commands[0]);
        ::close(commands[1]);
        return;
    }
    // Taken before the fork, so the child can tell whether its parent is still the same process.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        for (int fd : {commands[0], commands[1], progress[0], progress[1]}) ::close(fd);
        return;
    }
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGINT);
        if (::getppid() != parent) ::_exit(127);  // the recorder died before the line above
        // A blocked signal stays blocked across exec, so the child starts ffmpeg with an empty
        // mask.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::dup2(commands[0], 0);
        ::dup2(progress[1], 1);
        ::execvp(pointers[0], pointers.data());
        ::_exit(127);
    }
    ::close(commands[0]);
    ::close(progress[1]);
    ::fcntl(progress[0], F_SETFL, O_NONBLOCK);
    m_pid = pid;
    m_commands = commands[1];
    m_progress = progress[0];
    m_pidfd = platform_linux::PidfdOpen(pid);
    // Without a pidfd the child could not be watched, so it is killed and reaped at once. The
    // negative m_pidfd then tells Reap and the destructor that there is no child left to handle.
    if (m_pidfd < 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

CaptureProcess::~CaptureProcess() {
    if (m_commands >= 0) ::close(m_commands);
    if (m_progress >= 0) ::close(m_progress);
    if (m_pidfd < 0) return;
    // A child not yet reaped is killed first, so the reaping need not wait for a recording to end
    // by itself, and no zombie remains.
    if (!m_reaped) {
        Kill();
        Reap();
    }
    ::close(m_pidfd);
}

void CaptureProcess::Finish() {
    // ffmpeg's own "q": read once its loop runs, so a stop that comes early is never lost
    // (a SIGINT before ffmpeg has set up its handler would kill it, leaving a broken file).
    if (m_commands < 0) return;
    const char quit = 'q';
    // If the request cannot be written, killing is the remaining way to end the child.
    if (::write(m_commands, &quit, 1) != 1) Kill();
    ::close(m_commands);
    // From here on a second Finish does nothing and SetVolume returns false.
    m_commands = -1;
}

void CaptureProcess::Kill() {
    if (Running()) platform_linux::PidfdSignal(m_pidfd, SIGKILL);
}

bool CaptureProcess::SetVolume(const std::string& filter, double level) {
    if (m_commands < 0) return false;
    // ffmpeg's own "c" command: target, time (-1: now), command, argument, on one line.
    char line[128];
    // For "desktop" and 0.5 this gives "cvolume@desktop -1 volume 0.5000"; the name must be one
    // that CaptureCommand gave a volume filter, desktop or mic.
    const int size = std::snprintf(line, sizeof line, "cvolume@%s -1 volume %.4f\n", filter.c_str(), level);
    // snprintf returns the length the full text needs, so a size of 128 or more means it was cut,
    // and a cut command is not sent.
    return size > 0 && static_cast<std::size_t>(size) < sizeof line &&
           ::write(m_commands, line, static_cast<std::size_t>(size)) == size;
}

// True when this call read a report of media time above zero, false when it did not, nullopt when
// the pipe has ended or failed. The answer covers this call only, so a caller has to remember an
// earlier true.
std::optional<bool> CaptureProcess::ReadProgress() {
    char buffer[4096];
    const auto got = ::read(m_progress, buffer, sizeof buffer);
    // The pipe does not block: EAGAIN only says that nothing has arrived yet, whereas a read of 0
    // bytes is its end.
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return std::nullopt;
    if (got > 0) m_progressText.append(buffer, static_cast<std::size_t>(got));
    // Whole lines only; a report of media time written means frames reach the file.
    bool begun = false;
    // A line cut off by the read stays in m_progressText: "out_time_us=40" waits there until a
    // later read brings "0000" and the line end, and is then read as 400000.
    for (auto end = m_progressText.find('\n'); end != std::string::npos; end = m_progressText.find('\n')) {
        const auto line = m_progressText.substr(0, end);
        m_progressText.erase(0, end + 1);
        // 12 is the length of "out_time_us="; a value that is not a number reads as 0 and does not
        // count as begun.
        if (line.rfind("out_time_us=", 0) == 0) begun = begun || std::atoll(line.c_str() + 12) > 0;
    }
    return begun;
}

int CaptureProcess::FinishWithin(std::chrono::milliseconds bound, bool begun) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (Running()) {
        // The stop is requested only once frames are being written. Later rounds call Finish again
        // without effect.
        if (begun) Finish();
        // Rounding up matters near the end: with 0.4 ms left, rounding down would give 0 and kill
        // the child before its time.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd waits[2] = {{m_pidfd, POLLIN, 0}, {m_progress, POLLIN, 0}};
        const int ready = left.count() > 0 ? ::poll(waits, m_progress >= 0 ? 2 : 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) continue;
        // Either the time is up or poll failed; the child is killed, and Reap below collects it.
        if (ready <= 0) {
            Kill();
            break;
        }
        // A pidfd becomes readable when its process ends.
        if (waits[0].revents) break;
        if (waits[1].revents) {
            const auto progress = ReadProgress();
            if (!progress) {
                ::close(m_progress);
                // A closed pipe would make each poll return at once, so it is dropped and only the
                // pidfd is watched from then on.
                m_progress = -1;
            }
            begun = begun || (progress && *progress);
        }
    }
    return Reap();
}

int CaptureProcess::Reap() {
    if (m_pidfd < 0 || m_reaped) return -1;
    const auto info = platform_linux::PidfdReap(m_pidfd);
    m_reaped = true;
    // A normal exit gives its status, and death by a signal the negated signal number: SIGKILL
    // gives -9.
    return info.si_code == CLD_EXITED ? info.si_status : -info.si_status;
}

std::vector<std::string> CaptureCommand(const std::string& ffmpeg, const std::string& display, int width, int height,
                                        int framesPerSecond, double desktopVolume, double micVolume,
                                        const std::string& output) {
    const auto size = std::to_string(width) + "x" + std::to_string(height);
    const auto rate = std::to_string(framesPerSecond);
    std::vector<std::string> command{ffmpeg, "-hide_banner", "-loglevel", "error", "-y"};
    if (display.empty()) {
        // -re: a synthetic source would otherwise run far faster than the clock. The frame
        // band tells a test which moment of the recording a clip or picture shows.
        command.insert(command.end(),
                       {"-re", "-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=" + rate + frameband::Filters()});
    } else {
        command.insert(command.end(),
                       {"-f", "x11grab", "-framerate", rate, "-video_size", size, "-draw_mouse", "0", "-i", display});
    }
    char mix[256];
    std::snprintf(mix, sizeof mix,
                  "[1:a]volume@desktop=%.4f:eval=frame[desktop];[2:a]volume@mic=%.4f:eval=frame[mic];"
                  "[desktop][mic]amix=inputs=2:normalize=0[audio]",
                  desktopVolume, micVolume);
    // Input order matters: either branch above adds exactly one video input, number 0, so the two
    // tones are 1 and 2, as the filter graph expects. "-progress pipe:1" writes the reports that
    // ReadProgress parses to standard output.
    command.insert(command.end(), {"-re", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-re", "-f",
                                   "lavfi", "-i", "sine=frequency=660:sample_rate=48000", "-filter_complex", mix,
                                   "-map", "0:v", "-map", "[audio]", "-progress", "pipe:1", "-c:v", "libx264",
                                   "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-r", rate, "-c:a", "aac", "-b:a",
                                   "96k", output});
    return command;
}

}  // namespace recorder
