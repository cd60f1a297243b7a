#pragma once
#include <QSocketNotifier>

#include <memory>

#include "KESTROUI/library/ClipLibrary.h"
#include "KESTROUI/library/Upload.h"
#include "KESTROUI/service/LoginState.h"
#include "KESTROUI/service/ServiceClient.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "KESTROUI/settings/StoredForms.h"
#include "MainWindow.h"
#include "platform/linux/CurlHttpExchange.h"
#include "platform/linux/IconvCodePages.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxLocalTime.h"
#include "platform/linux/LinuxProcessLauncher.h"
#include "platform/linux/LinuxSystemInfo.h"
#include "platform/linux/SodiumSecretBox.h"
#include "platform/ports/SystemClock.h"
#include "platform/profile/Configuration.h"
#include "platform/profile/ProfileFiles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/QtMessageBox.h"
#include "platform/ui/QtSound.h"

// Every platform object of the program, made once, here, and handed down; nothing is global.
// Made on the GUI thread after the application object, and kept for the program's life.
class CompositionRoot {
public:
    explicit CompositionRoot(const std::filesystem::path& installationFolder);
    ~CompositionRoot();
    CompositionRoot(const CompositionRoot&) = delete;
    CompositionRoot& operator=(const CompositionRoot&) = delete;

    // Nothing when the desktop's runtime folder is unusable (not ours, not a folder).
    ports::Desktop* Desktop() { return m_desktop.get(); }
    const std::filesystem::path& RuntimeFolder() const { return m_runtimeFolder; }
    ports::MessageBox& MessageBox() { return m_messageBox; }
    app::MainWindowParts MainWindowParts();
    // The dialogs of the main window's commands, one line each.
    app::MainWindowDialogs Dialogs(ui::Dialog& owner);
    // A service client of its own for each thread that talks to the service.
    ServiceClient NewServiceClient();

private:
    const std::filesystem::path m_runtimeFolder;
    const settings::Installation m_installation;
    ProfileFiles m_profiles;
    const settings::SettingsFiles m_settings;
    Configuration m_configuration;
    platform_linux::LinuxSystemInfo m_system;
    platform_linux::LinuxFileSystem m_files;
    std::unique_ptr<platform_linux::LinuxDesktop> m_desktop;
    std::unique_ptr<QSocketNotifier> m_desktopNotifier;
    // The recorder and the clip cuts; the previews' own pool; the shell's open.
    platform_linux::LinuxProcessLauncher m_launcher;
    platform_linux::LinuxProcessLauncher m_previews;
    platform_linux::LinuxProcessLauncher m_shell;
    ui::QtMessageBox m_messageBox;
    ui::QtSound m_sound;
    ports::SystemClock m_clock;
    platform_linux::LinuxLocalTime m_localTime;
    platform_linux::IconvCodePages m_codePages;
    platform_linux::SodiumSecretBox m_secretBox;
    StoredForms m_storedForms;
    platform_linux::CurlHttpExchange m_exchange;
    ServiceClient m_service;
    LoginState m_loginState;
    // A block of the workers' own, alive while any worker holds a share: a registration that
    // ends after the program never calls through a destroyed object.
    std::shared_ptr<const library::UploadServices> m_uploads;
    // What outlives each opening of the clip library.
    library::LibraryState m_libraryState;
};
