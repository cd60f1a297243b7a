#include "CKESTROUIApp.h"

#include "CKESTROUIDlg.h"
#include "protocol/RecorderMessages.h"
#include "KESTROUI/settings/SettingsFiles.h"

bool CKESTROUIApp::InitInstance() {
    ports::Desktop* desktop = m_root.Desktop();
    const auto unusableRuntimeFolder = [this] {
        m_root.MessageBox().Show(u"Vomicam无法使用桌面的运行文件夹：\n" + settings::TextOf(m_root.RuntimeFolder()) +
                                 u"\n它必须是只属于当前用户的文件夹。");
        return false;
    };
    if (!desktop) return unusableRuntimeFolder();
    // One program per desktop. The lock closes the gap before the window takes its title, in
    // which two starts would both run a recorder and write the same profiles.
    bool lockUnusable = false;
    const auto lock = app::platform::InstanceLock::TryTake(m_root.RuntimeFolder() / kInstanceLockFile, &lockUnusable);
    if (lockUnusable) return unusableRuntimeFolder();
    if (!lock || desktop->FindInstallationWindow(u"", protocol::kMainWindowTitle)) return false;
    CKESTROUIDlg dialog(m_root.MainWindowParts(), [this](ui::Dialog& owner) { return m_root.Dialogs(owner); });
    m_root.SetMainWindow(dialog);
    dialog.DoModal();
    return false;
}
