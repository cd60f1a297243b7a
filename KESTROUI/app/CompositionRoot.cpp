/*
 * Builds the program's long-lived objects in dependency order and lends them out by reference. The
 * main window receives its parts once, while each command's dialog is built afresh from the same
 * objects when its closure runs, so the login and library state carry over from one opening to the
 * next. Desktop() must be checked for null before the main window's parts are requested.
 */
#include "CompositionRoot.h"

#include "KESTROUI/library/CUpdateWebDlg.h"
#include "KESTROUI/service/CLogIn.h"
#include "KESTROUI/service/CNewAboutDlg.h"
#include "KESTROUI/settings/CSettingDlg.h"
#include "KESTROUI/ui/CConnectPC.h"
#include "KESTROUI/ui/CDirectDlg.h"
#include "KESTROUI/ui/CProgressDlg.h"
#include "UploadWorld.h"

// Members are built in the header's order, whatever the order written here. NewServiceClient
// already reads the configuration, platform and stored forms, so m_service must stay declared
// after all three.
CompositionRoot::CompositionRoot(const std::filesystem::path& installationFolder)
    : m_installation(installationFolder),
      m_settings(m_profiles, m_installation),
      m_configuration(m_installation.File(settings::kConfigurationFile)),
      m_platform(m_installation, m_configuration),
      m_storedForms(m_settings, *m_platform.secretBox, m_configuration),
      m_service(NewServiceClient()),
      m_loginState(m_settings, m_storedForms),
      m_uploads(app::MakeUploadServices(m_installation)) {
    // Before the start-up deletes anything: clips a crashed runner left unmade are made first.
    m_platform.launcher.TakeOverUnfinished();
    m_platform.previews.TakeOverUnfinished();
}

CompositionRoot::~CompositionRoot() = default;

// Dereferences the desktop, so the caller must have found it non-null, as InitInstance does. The
// result holds references into this root and must not outlive it.
app::MainWindowParts CompositionRoot::MainWindowParts() {
    auto& p = m_platform;
    return {m_settings, *p.Desktop(), p.messageBox, p.launcher, p.shell, p.files, p.system, m_clock, p.localTime,
            p.sound, m_service, m_loginState};
}

ServiceClient CompositionRoot::NewServiceClient() {
    return ServiceClient(m_configuration, m_platform.codePages, m_storedForms, m_platform.exchange);
}

namespace {

// A dialog of a main-window command: owned by the main window, run modally.
template <class D>
int RunOwned(D&& dialog, ui::Dialog& owner) {
    // The owner is set before the modal run starts. A temporary passed as the dialog lives until
    // the caller's full expression ends, so it outlasts DoModal.
    dialog.SetOwner(&owner);
    return dialog.DoModal();
}

}  // namespace

// The closures capture this root and the owner by reference, so both must outlive the returned
// struct. No dialog is built until a closure is called, which lets the main window's constructor
// ask for them early.
app::MainWindowDialogs CompositionRoot::Dialogs(ui::Dialog& owner) {
    app::MainWindowDialogs dialogs;
    dialogs.settings = [this, &owner] {
        return RunOwned(CSettingDlg(m_settings, m_platform.system, *m_platform.Desktop(), m_platform.messageBox), owner);
    };
    dialogs.connectDevice = [this, &owner] { return RunOwned(CConnectPC(m_platform.messageBox), owner); };
    dialogs.clipLibrary = [this, &owner] {
        return RunOwned(
            CUpdateWebDlg(
                LibraryDialogPorts{
                    m_settings, m_platform.files, m_platform.system, m_platform.messageBox, m_platform.shell, m_configuration, m_loginState,
                    [this](const std::vector<std::vector<std::string>>& batch) { m_platform.previews.LaunchBatch(batch); },
                    [this](const std::filesystem::path& output) {
                        // A file may be in the making in either pool, so both are asked before it
                        // counts as finished.
                        return m_platform.launcher.IsBeingMade(output) || m_platform.previews.IsBeingMade(output);
                    },
                    m_uploads, [this, &owner] { RunOwned(CLogIn(m_service, m_loginState, m_platform.messageBox), owner); }},
                m_libraryState),
            owner);
    };
    // The count is a copy taken when the command runs; the dialog has no link back to the
    // recording cycle.
    dialogs.progress = [this, &owner](int pending) { return RunOwned(CProgressDlg(pending, m_platform.messageBox), owner); };
    dialogs.about = [this, &owner] { return RunOwned(CNewAboutDlg(m_service, m_platform.shell, m_platform.messageBox), owner); };
    dialogs.login = [this, &owner] { return RunOwned(CLogIn(m_service, m_loginState, m_platform.messageBox), owner); };
    // Without an owner, as the guide has always been run.
    dialogs.guide = [this] { return CDirectDlg(m_installation, m_platform.messageBox).DoModal(); };
    return dialogs;
}
