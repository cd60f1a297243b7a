#include "RecordingCycle.h"

#include "KESTROUI/settings/SettingsFiles.h"
#include "protocol/RecorderMessages.h"
#include "RecordingStamp.h"

namespace recording {
namespace {

constexpr std::int64_t kExtractDelayMs = 4000;
constexpr std::int64_t kEnsureSaveFolderMs = 500;
constexpr std::int64_t kGameWatchMs = 1000;
constexpr std::int64_t kCountdownTickMs = 14000;
constexpr std::int64_t kGameStartDelayMs = 60000;

std::u16string Blanks(std::size_t count, std::u16string_view text) {
    return std::u16string(count, u' ') + std::u16string(text);
}

}  // namespace

RecordingCycle::RecordingCycle(CycleParts parts) : m_parts(std::move(parts)) {}

void RecordingCycle::StartSaveFolderCheck() { m_parts.timers.SetTimer(TIMER_ENSURE_SAVE_FOLDER, kEnsureSaveFolderMs); }

void RecordingCycle::StartReminder() { RestartReminder(); }

void RecordingCycle::StartGameWatch() { m_parts.timers.SetTimer(TIMER_WAIT_FOR_GAME, kGameWatchMs); }

bool RecordingCycle::IsGameRunning() const {
    return m_parts.desktop.FindWindow(u"RiotWindowClass", u"League of Legends (TM) Client").has_value();
}

void RecordingCycle::OnTimer(int id) {
    switch (id) {
    case TIMER_EXTRACT_CLIPS:
        Extract();
        break;
    case TIMER_ENSURE_SAVE_FOLDER:
        m_parts.timers.KillTimer(TIMER_ENSURE_SAVE_FOLDER);
        EnsureSaveFolder();
        break;
    case TIMER_REMINDER:
        // The timer keeps running outside a game; only the sound depends on the game window.
        if (IsGameRunning()) m_parts.sound.PlayAsync(m_parts.settings.FileOf(settings::kReminderSound));
        break;
    case TIMER_WAIT_FOR_GAME:
        if (IsGameRunning()) {
            m_parts.timers.KillTimer(TIMER_WAIT_FOR_GAME);
            // Until this delay ends the window is not checked. If the game closes meanwhile, the
            // recording is still requested and the exit watch stops it at its next tick.
            m_parts.timers.SetTimer(TIMER_GAME_START_DELAY, kGameStartDelayMs);
        }
        break;
    case TIMER_WATCH_GAME_EXIT:
        if (!m_endingGame && !IsGameRunning()) GameEndedStep();
        break;
    case TIMER_CLIP_COUNTDOWN:
        // Three marks take three ticks, so 42 s. With no marks the first tick goes to -1 and opens
        // the library after 14 s.
        if (--m_pendingClips <= 0) {
            m_parts.timers.KillTimer(TIMER_CLIP_COUNTDOWN);
            m_countdownRunning = false;
            m_clipsReady = true;
        }
        break;
    case TIMER_GAME_START_DELAY:
        RecordingStartStep();
        break;
    case TIMER_FINISHED_LIMIT:
        // The recorder took the stop but never reported a recording: nothing will be cut.
        m_parts.timers.KillTimer(TIMER_FINISHED_LIMIT);
        if (!m_countdownRunning) m_clipsReady = true;
        break;
    default:
        break;
    }
}

void RecordingCycle::Extract() {
    // OnClosing can get here before the timer has fired; killing it keeps the same recording from
    // being cut a second time.
    m_parts.timers.KillTimer(TIMER_EXTRACT_CLIPS);
    m_extractPending = false;
    // A cut recording lowers the count to the 99 clips it made, so a later notice counts down
    // only for those.
    if (ExtractClips(m_recordingStamp, m_marks,
                     {m_parts.settings, m_parts.files, m_parts.launcher, m_parts.system, m_parts.clock,
                      m_parts.localTime}) > 0 &&
        m_marks.count > kMaxMarks)
        m_marks.count = kMaxMarks;
}

void RecordingCycle::OnClosing() {
    const int finished = m_finishedNotices;
    if (m_inGameRecording && GameEndedStep(true))
        m_parts.desktop.ServeOwnWindowsUntil([&] { return m_finishedNotices != finished; }, kCloseFinishWait);
    if (m_extractPending) Extract();
}

void RecordingCycle::RecordingStartStep() {
    m_parts.timers.KillTimer(TIMER_GAME_START_DELAY);
    m_parts.timers.SetTimer(TIMER_WATCH_GAME_EXIT, kGameWatchMs);
    m_inGameRecording = true;
    m_clipsReady = false;
    m_marks.count = 0;
    // Set before the start message, whose send waits for the recorder's answer; clip positions are
    // measured from this moment. Times of an earlier game stay in the array but lie beyond the
    // count.
    m_marks.times[0] = m_parts.clock.NowSeconds();
    m_parts.recorder.SendToRecorder(protocol::WM_RECORDER_START);
}

bool RecordingCycle::GameEndedStep(bool closing) {
    // A tick must not run this step again while the recorder is still answering our stop.
    m_endingGame = true;
    const bool stopDelivered = closing ? m_parts.recorder.SendToRecorderOnClose(protocol::WM_RECORDER_STOP)
                                       : m_parts.recorder.SendToRecorder(protocol::WM_RECORDER_STOP);
    m_endingGame = false;
    m_parts.timers.KillTimer(TIMER_WATCH_GAME_EXIT);
    m_inGameRecording = false;
    m_parts.timers.SetTimer(TIMER_WAIT_FOR_GAME, kGameWatchMs);
    // No recorder got the stop, so no recording will finish and nothing is being produced.
    if (!stopDelivered && !m_countdownRunning) m_clipsReady = true;
    if (stopDelivered) m_parts.timers.SetTimer(TIMER_FINISHED_LIMIT, kFinishedLimitMs);
    return stopDelivered;
}

void RecordingCycle::RestartReminder() {
    // Begins a full new period and asks for its length again, so a changed setting takes effect
    // here.
    m_parts.timers.KillTimer(TIMER_REMINDER);
    m_parts.timers.SetTimer(TIMER_REMINDER, m_parts.settings.Read(settings::kReminderPeriodMs));
}

void RecordingCycle::MarkRequest() {
    // Restarted even outside a recording, where the request has no other effect.
    RestartReminder();
    if (!m_inGameRecording) return;
    m_parts.sound.PlayAsync(m_parts.settings.FileOf(settings::kMarkSound));
    ++m_marks.count;
    // The 100th request raises the count to 100 but stores no time, since the array ends at index
    // 99.
    if (m_marks.count <= kMaxMarks) m_marks.times[static_cast<std::size_t>(m_marks.count)] = m_parts.clock.NowSeconds();
}

std::int64_t RecordingCycle::OnRecorderStarted(std::uint64_t, std::uint64_t) {
    m_parts.statusLine(Blanks(50, u"正在录制..."));
    RestartReminder();
    return 0;
}

std::int64_t RecordingCycle::OnRecorderFinished(std::uint64_t wParam, std::uint64_t) {
    m_parts.statusLine(Blanks(54, u"录制结束"));
    m_recordingStamp = RecordingStampOf(wParam);
    m_parts.timers.KillTimer(TIMER_FINISHED_LIMIT);
    // Extraction and countdown run side by side: the cuts are launched 4 s after the notice, and
    // the countdown ends by the number of marks, not by whether the cuts have finished.
    m_parts.timers.SetTimer(TIMER_EXTRACT_CLIPS, kExtractDelayMs);
    m_extractPending = true;
    ++m_finishedNotices;
    m_pendingClips = m_marks.count;
    m_parts.timers.SetTimer(TIMER_CLIP_COUNTDOWN, kCountdownTickMs);
    m_countdownRunning = true;
    return 0;
}

std::int64_t RecordingCycle::OnRecorderMark(std::uint64_t, std::uint64_t) {
    MarkRequest();
    return 0;
}

void RecordingCycle::OnStartButton() { MarkRequest(); }

void RecordingCycle::EnsureSaveFolder() {
    const auto folder = SaveFolder(m_parts.settings, m_parts.system);
    if (!m_parts.files.Exists(folder)) m_parts.files.CreateFolder(folder);
}

}  // namespace recording
