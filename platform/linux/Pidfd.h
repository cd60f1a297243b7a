#pragma once
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

// Process descriptors: a handle on exactly one process, which no later process can inherit.
// Through the system calls, since this C library's header declares them without C linkage.
namespace platform_linux {

// Close-on-exec, as every descriptor of ours.
inline int PidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

inline bool PidfdSignal(int pidfd, int signal) {
    return ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0;
}

// Waits for the process to end and reaps it; its siginfo.
inline siginfo_t PidfdReap(int pidfd) {
    siginfo_t info{};
    while (::waitid(static_cast<idtype_t>(3 /* P_PIDFD */), static_cast<id_t>(pidfd), &info, WEXITED) != 0 &&
           errno == EINTR) {
    }
    return info;
}

}  // namespace platform_linux
