#pragma once
#include <memory>

#include "KESTROUI/app/platform/Platform.h"
#include "KESTROUI/library/ClipLibrary.h"
#include "KESTROUI/library/Upload.h"
#include "KESTROUI/service/LoginState.h"
#include "KESTROUI/service/ServiceClient.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "KESTROUI/settings/StoredForms.h"
#include "MainWindow.h"
#include "platform/ports/SystemClock.h"
#include "platform/profile/Configuration.h"
#include "platform/profile/ProfileFiles.h"
#include "platform/ui/Dialog.h"

// Every object of the program, made once, here, and handed down; nothing is global. The
// platform's own objects come from the platform's Platform. Made on the GUI thread after the
// application object, and kept for the program's life.
class CompositionRoot {
public:
    explicit CompositionRoot(const std::filesystem::path& installationFolder);
    ~CompositionRoot();
    CompositionRoot(const CompositionRoot&) = delete;
    CompositionRoot& operator=(const CompositionRoot&) = delete;

    // Nothing when the desktop's runtime folder is unusable (not ours, not a folder).
    ports::Desktop* Desktop() { return m_platform.Desktop(); }
    const std::filesystem::path& RuntimeFolder() const { return m_platform.runtimeFolder; }
    ports::MessageBox& MessageBox() { return m_platform.messageBox; }
    app::MainWindowParts MainWindowParts();
    // Before the main window is created: on Windows it is itself the desktop window.
    void SetMainWindow(ui::Dialog& dialog) { m_platform.SetMainWindow(dialog); }
    // The dialogs of the main window's commands, one line each.
    app::MainWindowDialogs Dialogs(ui::Dialog& owner);
    // A service client of its own for each thread that talks to the service.
    ServiceClient NewServiceClient();

private:
    const settings::Installation m_installation;
    ProfileFiles m_profiles;
    const settings::SettingsFiles m_settings;
    Configuration m_configuration;
    app::platform::Platform m_platform;
    ports::SystemClock m_clock;
    StoredForms m_storedForms;
    ServiceClient m_service;
    LoginState m_loginState;
    // A block of the workers' own, alive while any worker holds a share: a registration that
    // ends after the program never calls through a destroyed object.
    std::shared_ptr<const library::UploadServices> m_uploads;
    // What outlives each opening of the clip library.
    library::LibraryState m_libraryState;
};
