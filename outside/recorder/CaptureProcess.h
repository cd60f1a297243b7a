#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace recorder {

// One ffmpeg that records, bound to this recorder's life: it gets SIGINT (so it still
// completes its file) when the recorder dies by any means, even SIGKILL, and it shares the
// recorder's process group, so stopping the group stops both. Its stderr is the recorder's.
class CaptureProcess {
public:
    // Starts argv (argv[0] a path or a name in PATH) with a pipe of ours as stdin, which only
    // ever carries ffmpeg's "q", and its stdout (the progress reports) to us; nothing running
    // when it cannot start.
    explicit CaptureProcess(const std::vector<std::string>& argv);
    ~CaptureProcess();
    CaptureProcess(const CaptureProcess&) = delete;
    CaptureProcess& operator=(const CaptureProcess&) = delete;

    bool Running() const { return m_pidfd >= 0 && !m_reaped; }
    pid_t Pid() const { return m_pid; }
    // Readable once the process has ended.
    int EndedDescriptor() const { return m_pidfd; }
    // Readable when progress reports arrived.
    int ProgressDescriptor() const { return m_progress; }
    // Consumes what arrived: whether a report says media time has been written; nothing once
    // the reports have ended.
    std::optional<bool> ReadProgress();
    // Asks ffmpeg to finish its file and end. Only once it has begun: ffmpeg reads its "q"
    // before it writes anything and then leaves an empty file.
    void Finish();
    void Kill();
    // Sets the level of a named volume filter (CaptureCommand's "desktop" and "mic") while
    // recording; false once the file is being finished.
    bool SetVolume(const std::string& filter, double level);
    // Finishes the file and waits for the end, within the bound (killed past it): first for
    // the frames to begin unless they have, then for ffmpeg to complete its file. Its status
    // as Reap gives it.
    int FinishWithin(std::chrono::milliseconds bound, bool begun);
    // Reaps the ended process; its exit status, or minus the signal that killed it.
    int Reap();

private:
    pid_t m_pid = -1;
    int m_pidfd = -1;
    int m_commands = -1;
    int m_progress = -1;
    std::string m_progressText;
    bool m_reaped = false;
};

// The ffmpeg command of one recording: the X11 screen when display is not empty, otherwise a
// synthetic moving picture; as sound a desktop source (the picture's 440 Hz tone) and a
// microphone source (a 660 Hz tone), each through a volume filter at its level, mixed; H.264
// and AAC in MP4; progress to stdout.
std::vector<std::string> CaptureCommand(const std::string& ffmpeg, const std::string& display, int width, int height,
                                        int framesPerSecond, double desktopVolume, double micVolume,
                                        const std::string& output);

}  // namespace recorder
