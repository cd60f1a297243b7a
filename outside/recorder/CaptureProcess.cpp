#include "CaptureProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/Pidfd.h"

namespace recorder {

CaptureProcess::CaptureProcess(const std::vector<std::string>& argv) {
    std::vector<std::string> arguments(argv);
    std::vector<char*> pointers;
    for (auto& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) return;
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGINT);
        if (::getppid() != parent) ::_exit(127);  // the recorder died before the line above
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) ::dup2(null, 0);
        ::execvp(pointers[0], pointers.data());
        ::_exit(127);
    }
    m_pid = pid;
    m_pidfd = platform_linux::PidfdOpen(pid);
    if (m_pidfd < 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

CaptureProcess::~CaptureProcess() {
    if (m_pidfd < 0) return;
    if (!m_reaped) {
        Kill();
        Reap();
    }
    ::close(m_pidfd);
}

void CaptureProcess::Finish() {
    if (Running()) platform_linux::PidfdSignal(m_pidfd, SIGINT);
}

void CaptureProcess::Kill() {
    if (Running()) platform_linux::PidfdSignal(m_pidfd, SIGKILL);
}

int CaptureProcess::Reap() {
    if (m_pidfd < 0 || m_reaped) return -1;
    const auto info = platform_linux::PidfdReap(m_pidfd);
    m_reaped = true;
    return info.si_code == CLD_EXITED ? info.si_status : -1;
}

std::vector<std::string> CaptureCommand(const std::string& ffmpeg, const std::string& display, int width, int height,
                                        int framesPerSecond, const std::string& output) {
    const auto size = std::to_string(width) + "x" + std::to_string(height);
    const auto rate = std::to_string(framesPerSecond);
    std::vector<std::string> command{ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    if (display.empty()) {
        // -re: a synthetic source would otherwise run far faster than the clock.
        command.insert(command.end(), {"-re", "-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=" + rate});
    } else {
        command.insert(command.end(),
                       {"-f", "x11grab", "-framerate", rate, "-video_size", size, "-draw_mouse", "0", "-i", display});
    }
    command.insert(command.end(), {"-re", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-c:v",
                                   "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-r", rate, "-c:a", "aac",
                                   "-b:a", "96k", output});
    return command;
}

}  // namespace recorder
