#include "MainWindow.h"

#include "KESTROUI/recording/ClipExtraction.h"
#include "KESTROUI/recording/OldFileDeletion.h"
#include "KESTROUI/service/Login.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "KESTROUI/settings/StartupSettings.h"
#include "protocol/KeyNames.h"
#include "protocol/RecorderMessages.h"
#include "platform/profile/Utf8Path.h"

namespace app {
namespace {

std::u16string HintText(const std::u16string& keyName) {
    return u"按" + keyName + u"键开始录制，自动录制28秒";
}

}  // namespace

MainWindow::MainWindow(MainWindowView& view, ports::TimerHost& timers, MainWindowParts parts, MainWindowDialogs dialogs)
    : m_view(view),
      m_timers(timers),
      m_parts(parts),
      m_dialogs(std::move(dialogs)),
      m_recorder(parts.settings, parts.launcher, parts.desktop, parts.messageBox),
      m_cycle({parts.settings, m_recorder, parts.desktop, timers, parts.clock, parts.localTime, parts.sound,
               parts.files, parts.launcher, parts.system,
               [this](const std::u16string& text) { m_view.SetStatusLine(text); }}) {}

MainWindow::~MainWindow() {
    if (m_window) m_parts.desktop.UnregisterWindow(*m_window);
}

bool MainWindow::OnInitDialog() {
    // Before the window is on the desktop: a close or any message meanwhile would find a
    // start-up half done.
    m_recorder.EndLeftoverRecorder();
    m_view.InitialiseBase();
    m_view.SetIcons();
    m_view.SetTitle(protocol::kMainWindowTitle);
    // The recorder reads the screen's size and its other display keys when it starts.
    const ScreenPixels screen = m_view.PrimaryScreenPixels();
    settings::PrepareDisplayKeys(m_parts.settings, screen.width, screen.height, m_parts.system);
    m_view.CentreOnScreen();
    m_view.LoadButtonBitmaps();
    m_view.CreateToolTips();
    m_recorder.StartRecorder();
    m_timers.SetTimer(TIMER_RECORDER_WATCH, 1000);
    ShowHotkeyHint();
    const auto saveFolder =
        settings::PrepareSaveFolder(m_parts.settings, m_parts.system, m_parts.files, m_parts.messageBox);
    m_autoDeleteEnabled = m_parts.settings.Read(settings::kAutoDeleteOn);
    if (m_autoDeleteEnabled == 1) {
        m_autoDeleteHours = m_parts.settings.Read(settings::kAutoDeleteHours);
        // Only the folder this start prepared: never whatever a refused SavePath still names.
        if (saveFolder) recording::DeleteOldFiles(*saveFolder, m_autoDeleteHours, m_parts.files, m_parts.clock, m_parts.launcher);
    }
    // Before the window is shown, so its account line is right from the start.
    AutoLogin(m_parts.service, m_parts.loginState, m_parts.messageBox, m_view);
    if (saveFolder && !m_parts.files.Exists(*saveFolder)) m_parts.files.CreateFolder(*saveFolder);
    m_cycle.StartSaveFolderCheck();
    m_view.SetVersionLabel(u"V 1.0.1");
    // The guide once, just after the window appears, for the start an installer asked it for.
    if (m_parts.settings.Read(settings::kShowGuide) == 1) {
        m_timers.SetTimer(TIMER_SHOW_GUIDE, 1);
        m_parts.settings.Write(settings::kShowGuide, 0);
    }
    m_cycle.StartReminder();
    m_cycle.StartGameWatch();
    recording::DeleteLeftoverRecordings(m_parts.settings, m_parts.files, m_parts.system, m_parts.launcher);
    m_timers.SetTimer(TIMER_JOIN_DESKTOP, 1);
    return true;
}

void MainWindow::JoinDesktop() {
    m_window = m_parts.desktop.RegisterWindow(kMainWindowClass, protocol::kMainWindowTitle,
                                              [this](std::uint32_t message, std::uint64_t wParam,
                                                     std::uint64_t lParam) {
                                                  return OnWindowMessage(message, wParam, lParam);
                                              });
    if (!m_window)
        m_parts.messageBox.Show(u"Vomicam的主窗口无法在桌面上登记，录像程序的通知将收不到。");
}

void MainWindow::ShowHotkeyHint() {
    m_view.SetStatusLine(
        HintText(protocol::KeyNameOf(m_parts.settings.ReadStartHotkey(), protocol::KeyNameVariant::MainWindow)));
}

void MainWindow::OnTimer(int id) {
    // A tick already queued when the window ended must not open the guide or start anything
    // over a window that is going.
    if (m_ended) return;
    if (id == TIMER_JOIN_DESKTOP) {
        m_timers.KillTimer(TIMER_JOIN_DESKTOP);
        JoinDesktop();
        return;
    }
    if (id == TIMER_RECORDER_WATCH) {
        m_recorder.ReviveIfEnded(m_parts.clock.NowSeconds());
        return;
    }
    if (id != TIMER_SHOW_GUIDE) {
        m_cycle.OnTimer(id);
        return;
    }
    m_timers.KillTimer(TIMER_SHOW_GUIDE);
    m_dialogs.guide();
}

std::int64_t MainWindow::OnWindowMessage(std::uint32_t message, std::uint64_t wParam, std::uint64_t lParam) {
    switch (message) {
    case protocol::WM_RECORDER_STARTED:
        return m_cycle.OnRecorderStarted(wParam, lParam);
    case protocol::WM_RECORDER_FINISHED:
        return m_cycle.OnRecorderFinished(wParam, lParam);
    case protocol::WM_RECORDER_MARK:
        return m_cycle.OnRecorderMark(wParam, lParam);
    case WM_CLOSE:
        OnClose();
        return 0;
    default:
        return 0;
    }
}

void MainWindow::OnSettings() {
    m_dialogs.settings();
    ShowHotkeyHint();
    m_view.Repaint();
}

void MainWindow::OnConnectDevice() { m_dialogs.connectDevice(); }

void MainWindow::OnClipLibrary() {
    if (!m_cycle.ClipsReady()) {
        m_dialogs.progress(m_cycle.PendingClips());
        return;
    }
    if (m_dialogs.clipLibrary() == IDCANCEL && m_parts.loginState.LoggedIn()) {
        ShowNickname(m_parts.loginState, m_view);
        m_view.Repaint();
    }
}

void MainWindow::OnAbout() { m_dialogs.about(); }

void MainWindow::OnMinimise() { m_view.Minimise(); }

void MainWindow::OnHelp() { m_parts.shell.ShellOpen(text::Utf8Of(m_parts.settings.FileOf(settings::kHelpFile))); }

void MainWindow::OnLogin() {
    if (m_dialogs.login() == IDOK && m_parts.loginState.LoggedIn()) ShowNickname(m_parts.loginState, m_view);
    m_view.Repaint();
}

void MainWindow::OnStart() { m_cycle.OnStartButton(); }

void MainWindow::OnClose() {
    // A second close arriving while the recorder is being told (its answer may take up to
    // ten seconds, and our own window's messages are served meanwhile) has nothing to add.
    if (m_closing) return;
    m_closing = true;
    m_cycle.OnClosing();
    m_recorder.OnClose();
    End(IDCANCEL);
}

void MainWindow::OnOK() {
    // As the close, but the logged-in flag stays as it was.
    if (m_closing) return;
    m_closing = true;
    m_cycle.OnClosing();
    m_recorder.EndRecorder();
    End(IDOK);
}

void MainWindow::End(int result) {
    m_ended = true;
    m_view.EndDialog(result);
}

}  // namespace app
