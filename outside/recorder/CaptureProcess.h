#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace recorder {

// One ffmpeg that records, bound to this recorder's life: it gets SIGINT (so it still
// completes its file) when the recorder dies by any means, even SIGKILL, and it shares the
// recorder's process group, so stopping the group stops both.
class CaptureProcess {
public:
    // Starts argv (argv[0] a path or a name in PATH) with stdin from /dev/null; nothing running
    // when it cannot start.
    explicit CaptureProcess(const std::vector<std::string>& argv);
    ~CaptureProcess();
    CaptureProcess(const CaptureProcess&) = delete;
    CaptureProcess& operator=(const CaptureProcess&) = delete;

    bool Running() const { return m_pidfd >= 0 && !m_reaped; }
    pid_t Pid() const { return m_pid; }
    // Readable once the process has ended.
    int EndedDescriptor() const { return m_pidfd; }
    // Asks ffmpeg to finish its file and end.
    void Finish();
    void Kill();
    // Reaps the ended process; its exit status, -1 when killed by a signal.
    int Reap();

private:
    pid_t m_pid = -1;
    int m_pidfd = -1;
    bool m_reaped = false;
};

// The ffmpeg command of one recording: the X11 screen when display is not empty, otherwise a
// synthetic moving picture; a tone as sound; H.264 and AAC in MP4.
std::vector<std::string> CaptureCommand(const std::string& ffmpeg, const std::string& display, int width, int height,
                                        int framesPerSecond, const std::string& output);

}  // namespace recorder
