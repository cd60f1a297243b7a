#include "CompositionRoot.h"

#include "KESTROUI/ui/CConnectPC.h"
#include "KESTROUI/ui/CDirectDlg.h"
#include "KESTROUI/ui/CProgressDlg.h"
#include "platform/linux/UserFolders.h"

CompositionRoot::CompositionRoot()
    : m_runtimeFolder(platform_linux::RuntimeFolder()),
      m_configuration("./vomicam.ini"),
      m_system(m_configuration),
      m_desktop(platform_linux::LinuxDesktop::Open(m_runtimeFolder)),
      m_launcher(m_runtimeFolder / "extraction-slots", m_configuration.ExtractionMaxRunning()),
      m_codePages(m_configuration),
      m_secretBox(platform_linux::SodiumSecretBox::UserKeyFile()),
      m_storedForms(m_secretBox, m_configuration),
      m_exchange(m_configuration),
      m_service(NewServiceClient()),
      m_loginState(m_storedForms) {
    if (m_desktop) {
        // Messages from other programs arrive through the Qt event loop, nested modal loops too.
        m_desktopNotifier = std::make_unique<QSocketNotifier>(m_desktop->WaitDescriptor(), QSocketNotifier::Read);
        QObject::connect(m_desktopNotifier.get(), &QSocketNotifier::activated, [this] { m_desktop->DispatchPending(); });
    }
}

CompositionRoot::~CompositionRoot() = default;

app::MainWindowParts CompositionRoot::MainWindowParts() {
    return {*m_desktop, m_messageBox, m_launcher, m_shell, m_files, m_system, m_clock, m_localTime, m_sound,
            m_service, m_loginState};
}

ServiceClient CompositionRoot::NewServiceClient() {
    return ServiceClient(m_configuration, m_codePages, m_storedForms, m_exchange);
}

int CompositionRoot::Placeholder(const std::u16string& command) {
    MessageBox().Show(u"“" + command + u"”还没有做好，这个版本里还不能用。");
    return app::IDCANCEL;
}

namespace {

// A dialog of a main-window command: owned by the main window, run modally.
template <class D>
int RunOwned(D&& dialog, qtui::Dialog& owner) {
    dialog.SetOwner(&owner);
    return dialog.DoModal();
}

}  // namespace

app::MainWindowDialogs CompositionRoot::Dialogs(qtui::Dialog& owner) {
    app::MainWindowDialogs dialogs;
    dialogs.settings = [this] { return Placeholder(u"设置快捷键"); };
    dialogs.connectDevice = [this, &owner] { return RunOwned(CConnectPC(m_messageBox), owner); };
    dialogs.clipLibrary = [this] { return Placeholder(u"上传Vomi"); };
    dialogs.progress = [this, &owner](int pending) { return RunOwned(CProgressDlg(pending, m_messageBox), owner); };
    dialogs.about = [this] { return Placeholder(u"关于"); };
    dialogs.login = [this] { return Placeholder(u"登录"); };
    // Without an owner, as the guide has always been run.
    dialogs.guide = [this] { return CDirectDlg(m_messageBox).DoModal(); };
    return dialogs;
}
