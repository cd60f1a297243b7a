#include "RecorderControl.h"

#include "KESTROUI/settings/SettingsFiles.h"
#include "protocol/RecorderMessages.h"

namespace recording {

RecorderControl::RecorderControl(const settings::SettingsFiles& settings, ports::ProcessLauncher& launcher,
                                 ports::Desktop& desktop, ports::MessageBox& messageBox)
    : m_settings(settings), m_launcher(launcher), m_desktop(desktop), m_messageBox(messageBox) {}

void RecorderControl::EndLeftoverRecorder() {
    const auto window = m_desktop.FindInstallationWindow(protocol::kRecorderWindowClass, u"");
    const auto owner = window ? m_desktop.WindowProcess(*window) : std::nullopt;
    if (!owner) return;
    m_desktop.SendMessageTimeout(*window, protocol::WM_RECORDER_SHUTDOWN, 0, 0, kShutdownAnswerTime);
    const auto gone = [&] { return m_desktop.WindowProcess(*window) != owner; };
    if (!m_desktop.ServeOwnWindowsUntil(gone, kShutdownAnswerTime)) m_launcher.EndLeftover(*owner);
}

void RecorderControl::StartRecorder() {
    m_recorder = m_launcher.StartHidden(m_settings.FileOf(settings::kRecorderProgram));
    if (!m_recorder) m_messageBox.Show(u"启动服务程序失败");
}

void RecorderControl::StopRecorder() {
    if (!m_recorder) return;
    // EnableSecurityPrivilege: ending our own child needs no privilege here, so nothing to enable.
    m_recorder->Terminate();
}

void RecorderControl::ReviveIfEnded(std::int64_t nowSeconds) {
    // A failed start leaves m_recorder null, so this check then ends all further revivals.
    if (!m_recorder || !m_recorder->HasEnded()) return;
    if (m_lastRevival && nowSeconds - *m_lastRevival < kReviveIntervalSeconds) return;
    m_lastRevival = nowSeconds;
    m_recorder = m_launcher.StartHidden(m_settings.FileOf(settings::kRecorderProgram));
}

bool RecorderControl::SendToRecorder(std::uint32_t message) {
    const auto window = m_desktop.FindInstallationWindow(protocol::kRecorderWindowClass, u"");
    if (!window) return false;
    return m_desktop.SendMessage(*window, message, 0, 0).has_value();
}

bool RecorderControl::SendToRecorderOnClose(std::uint32_t message) {
    const auto window = m_desktop.FindInstallationWindow(protocol::kRecorderWindowClass, u"");
    if (!window) return false;
    const bool answered = m_desktop.SendMessageTimeout(*window, message, 0, 0, kShutdownAnswerTime).has_value();
    m_answeredNothingOnClose = !answered;
    return answered;
}

void RecorderControl::OnClose() {
    m_settings.Write(settings::kLoggedIn, 0);
    EndRecorder();
}

void RecorderControl::EndRecorder() {
    // One that let the close's stop go unanswered is not asked and waited for a second time.
    if (m_answeredNothingOnClose) return StopRecorder();
    if (const auto window = m_desktop.FindInstallationWindow(protocol::kRecorderWindowClass, u""))
        m_desktop.SendMessageTimeout(*window, protocol::WM_RECORDER_SHUTDOWN, 0, 0, kShutdownAnswerTime);
    StopRecorder();
}

}  // namespace recording
