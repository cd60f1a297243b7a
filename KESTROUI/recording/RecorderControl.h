#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "KESTROUI/settings/SettingsFiles.h"
#include "platform/ports/Desktop.h"
#include "platform/ports/MessageBox.h"
#include "platform/ports/ProcessLauncher.h"

namespace recording {

// The outside recorder "KestroSr" of the installation: started once at start-up, told what to do through its
// window of class "OBSWindowClass", ended by the close command. Main window's thread only.
class RecorderControl {
public:
    RecorderControl(const settings::SettingsFiles& settings, ports::ProcessLauncher& launcher, ports::Desktop& desktop,
                    ports::MessageBox& messageBox);

    // Ends a recorder an earlier run left running (a program that crashed leaves it), as
    // the close would end it, so that one press never makes two clips: its window gets
    // WM_RECORDER_SHUTDOWN, and one of this installation that still owns it kShutdownAnswerTime
    // later is killed. Run before the main window is on the desktop, so nothing reaches it
    // while this waits.
    void EndLeftoverRecorder();
    // Starts "KestroSr" hidden without arguments; when that fails, the box
    // "启动服务程序失败" and no recorder for the rest of the run.
    void StartRecorder();
    // Ends exactly the process StartRecorder started, at once; nothing is reported.
    void StopRecorder();
    // Starts the recorder again when the one this run started has ended by itself (it died), so
    // that its window is there for the next game: at once the first time, then at most once in
    // kReviveInterval, so a recorder that dies at start never spins. A start that fails leaves
    // no recorder, silently. nowSeconds: the clock's time.
    void ReviveIfEnded(std::int64_t nowSeconds);
    static constexpr std::int64_t kReviveIntervalSeconds = 60;
    // Sends the message (wParam 0, lParam 0) to the recorder window found now, and waits for
    // its answer; without such a window the message is dropped. True when a recorder answered.
    bool SendToRecorder(std::uint32_t message);
    // As SendToRecorder, but waits at most kShutdownAnswerTime for the answer: for the close,
    // which a recorder that never answers must not keep from ending. True when one answered;
    // when none did, EndRecorder ends it without asking again.
    bool SendToRecorderOnClose(std::uint32_t message);
    // The recorder steps of the close command: logged-in flag "0", then EndRecorder.
    void OnClose();
    // WM_RECORDER_SHUTDOWN, then the termination. A recorder that has not answered the
    // shutdown within kShutdownAnswerTime is terminated all the same, so a hung one never keeps
    // the program open. The Enter key's end runs this too: a hidden recorder observing every
    // key must not outlive its program.
    void EndRecorder();

    static constexpr std::chrono::milliseconds kShutdownAnswerTime{10000};

    // m_recorderPid: the number of the recorder this run started, 0 when none.
    std::uint32_t RecorderPid() const { return m_recorder ? m_recorder->Id() : 0; }

private:
    const settings::SettingsFiles& m_settings;
    ports::ProcessLauncher& m_launcher;
    ports::Desktop& m_desktop;
    ports::MessageBox& m_messageBox;
    std::unique_ptr<ports::ChildProcess> m_recorder;
    std::optional<std::int64_t> m_lastRevival;
    bool m_answeredNothingOnClose = false;
};

}  // namespace recording
