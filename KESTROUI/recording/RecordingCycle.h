#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "ClipExtraction.h"
#include "RecorderControl.h"
#include "platform/ports/Clock.h"
#include "platform/ports/Desktop.h"
#include "platform/ports/FileSystem.h"
#include "platform/ports/LocalTime.h"
#include "platform/ports/ProcessLauncher.h"
#include "platform/ports/Sound.h"
#include "platform/ports/SystemInfo.h"
#include "platform/ports/TimerHost.h"

namespace recording {

inline constexpr int TIMER_EXTRACT_CLIPS = 2;
inline constexpr int TIMER_ENSURE_SAVE_FOLDER = 3;
inline constexpr int TIMER_REMINDER = 5;
inline constexpr int TIMER_WAIT_FOR_GAME = 6;
inline constexpr int TIMER_WATCH_GAME_EXIT = 7;
inline constexpr int TIMER_CLIP_COUNTDOWN = 8;
inline constexpr int TIMER_GAME_START_DELAY = 9;
// How long a recorder that took the stop has to report its finished recording before the clip
// library opens without it.
inline constexpr int TIMER_FINISHED_LIMIT = 10;
inline constexpr std::int64_t kFinishedLimitMs = 60000;

struct CycleParts {
    const settings::SettingsFiles& settings;
    RecorderControl& recorder;
    ports::Desktop& desktop;
    ports::TimerHost& timers;
    const ports::Clock& clock;
    const ports::LocalTime& localTime;
    ports::Sound& sound;
    ports::FileSystem& files;
    ports::ProcessLauncher& launcher;
    const ports::SystemInfo& system;
    // Sets the main window's status line.
    std::function<void(const std::u16string&)> statusLine;
};

// The recording cycle around the game: waits for the game window, asks the recorder to
// record a minute later and to stop when the game has gone, takes the player's marks, hands
// a finished recording to clip extraction and keeps the clip library closed while clips are
// cut. The main window forwards timer ids 2, 3 and 5 to 9, the recorder's three notices and
// its start button here. Main window's thread only.
class RecordingCycle {
public:
    explicit RecordingCycle(CycleParts parts);

    // The start-up's three timers, each at its own step: the save-folder check, the reminder
    // (the period read now), and the game watch, which enters "waiting for game".
    void StartSaveFolderCheck();
    void StartReminder();
    void StartGameWatch();
    void OnTimer(int id);
    // Each returns the handler's result, 0.
    std::int64_t OnRecorderStarted(std::uint64_t wParam, std::uint64_t lParam);
    std::int64_t OnRecorderFinished(std::uint64_t wParam, std::uint64_t lParam);
    std::int64_t OnRecorderMark(std::uint64_t wParam, std::uint64_t lParam);
    // The start button: the same mark request as WM_RECORDER_MARK.
    void OnStartButton();
    // The close command, before the recorder is told to shut down: a game being recorded ends
    // as at the game's end (the stop, then at most kCloseFinishWait for the finished recording,
    // serving only our own window; the stop itself waits at most the recorder's shutdown
    // time), and the marks of a finished recording are cut at once,
    // since the job runner outlives the program. Nothing a player marked is lost to a close.
    void OnClosing();
    static constexpr std::chrono::milliseconds kCloseFinishWait{10000};

    bool IsGameRunning() const;

    bool InGameRecording() const { return m_inGameRecording; }
    // The clip library may open; otherwise PendingClips() more countdown ticks are to come.
    bool ClipsReady() const { return m_clipsReady; }
    int PendingClips() const { return m_pendingClips; }
    const Marks& CurrentMarks() const { return m_marks; }
    const std::u16string& RecordingStamp() const { return m_recordingStamp; }

private:
    void MarkRequest();
    void RestartReminder();
    void RecordingStartStep();
    // True when a recorder took the stop. On the close the stop's answer is awaited for a
    // limited time only.
    bool GameEndedStep(bool closing = false);
    void Extract();
    void EnsureSaveFolder();

    CycleParts m_parts;
    bool m_inGameRecording = false;
    bool m_clipsReady = true;
    Marks m_marks;  // m_marks and m_markCount of the main window
    int m_pendingClips = 0;
    bool m_countdownRunning = false;
    bool m_endingGame = false;
    bool m_extractPending = false;  // TIMER_EXTRACT_CLIPS runs
    int m_finishedNotices = 0;
    std::u16string m_recordingStamp;
};

}  // namespace recording
