#include "CompositionRoot.h"

#include "KESTROUI/library/CUpdateWebDlg.h"
#include "KESTROUI/service/CLogIn.h"
#include "KESTROUI/service/CNewAboutDlg.h"
#include "KESTROUI/settings/CSettingDlg.h"
#include "KESTROUI/ui/CConnectPC.h"
#include "KESTROUI/ui/CDirectDlg.h"
#include "KESTROUI/ui/CProgressDlg.h"
#include "UploadWorld.h"
#include "platform/linux/UserFolders.h"

namespace {

int ExtractionBound(const Configuration& configuration) {
    const int configured = configuration.ExtractionMaxRunning();
    return configured > 0 ? configured : platform_linux::MachineJobBound();
}

}  // namespace

CompositionRoot::CompositionRoot(const std::filesystem::path& installationFolder)
    : m_runtimeFolder(platform_linux::RuntimeFolder()),
      m_installation(installationFolder),
      m_settings(m_profiles, m_installation),
      m_configuration(m_installation.File(settings::kConfigurationFile)),
      m_system(m_configuration),
      m_desktop(platform_linux::LinuxDesktop::Open(m_runtimeFolder)),
      m_launcher(platform_linux::JobPool{m_installation.File(settings::kJobRunnerProgram),
                                         m_runtimeFolder / "extraction", ExtractionBound(m_configuration)}),
      m_previews(platform_linux::JobPool{m_installation.File(settings::kJobRunnerProgram), m_runtimeFolder / "previews",
                                         platform_linux::MachineJobBound()}),
      m_codePages(m_configuration),
      m_secretBox(platform_linux::SodiumSecretBox::UserKeyFile()),
      m_storedForms(m_settings, m_secretBox, m_configuration),
      m_exchange(m_configuration),
      m_service(NewServiceClient()),
      m_loginState(m_settings, m_storedForms),
      m_uploads(app::MakeUploadServices(m_installation)) {
    // Before the start-up deletes anything: clips a crashed runner left unmade are made first.
    m_launcher.TakeOverUnfinished();
    m_previews.TakeOverUnfinished();
    if (m_desktop) {
        // Messages from other programs arrive through the Qt event loop, nested modal loops too.
        m_desktopNotifier = std::make_unique<QSocketNotifier>(m_desktop->WaitDescriptor(), QSocketNotifier::Read);
        QObject::connect(m_desktopNotifier.get(), &QSocketNotifier::activated, [this] { m_desktop->DispatchPending(); });
    }
}

CompositionRoot::~CompositionRoot() = default;

app::MainWindowParts CompositionRoot::MainWindowParts() {
    return {m_settings, *m_desktop, m_messageBox, m_launcher, m_shell, m_files, m_system, m_clock, m_localTime,
            m_sound, m_service, m_loginState};
}

ServiceClient CompositionRoot::NewServiceClient() {
    return ServiceClient(m_configuration, m_codePages, m_storedForms, m_exchange);
}

namespace {

// A dialog of a main-window command: owned by the main window, run modally.
template <class D>
int RunOwned(D&& dialog, ui::Dialog& owner) {
    dialog.SetOwner(&owner);
    return dialog.DoModal();
}

}  // namespace

app::MainWindowDialogs CompositionRoot::Dialogs(ui::Dialog& owner) {
    app::MainWindowDialogs dialogs;
    dialogs.settings = [this, &owner] {
        return RunOwned(CSettingDlg(m_settings, m_system, *m_desktop, m_messageBox), owner);
    };
    dialogs.connectDevice = [this, &owner] { return RunOwned(CConnectPC(m_messageBox), owner); };
    dialogs.clipLibrary = [this, &owner] {
        return RunOwned(
            CUpdateWebDlg(
                LibraryDialogPorts{
                    m_settings, m_files, m_system, m_messageBox, m_shell, m_configuration, m_loginState,
                    [this](const std::vector<std::vector<std::string>>& batch) { m_previews.LaunchBatch(batch); },
                    [this](const std::filesystem::path& output) {
                        return m_launcher.IsBeingMade(output) || m_previews.IsBeingMade(output);
                    },
                    m_uploads, [this, &owner] { RunOwned(CLogIn(m_service, m_loginState, m_messageBox), owner); }},
                m_libraryState),
            owner);
    };
    dialogs.progress = [this, &owner](int pending) { return RunOwned(CProgressDlg(pending, m_messageBox), owner); };
    dialogs.about = [this, &owner] { return RunOwned(CNewAboutDlg(m_service, m_shell, m_messageBox), owner); };
    dialogs.login = [this, &owner] { return RunOwned(CLogIn(m_service, m_loginState, m_messageBox), owner); };
    // Without an owner, as the guide has always been run.
    dialogs.guide = [this] { return CDirectDlg(m_installation, m_messageBox).DoModal(); };
    return dialogs;
}
