#pragma once
#include <QApplication>
#include <QSocketNotifier>

#include <filesystem>
#include <memory>

#include "KESTROUI/settings/Installation.h"
#include "platform/linux/CurlHttpExchange.h"
#include "platform/linux/CurlObjectStore.h"
#include "platform/linux/IconvCodePages.h"
#include "platform/linux/InstallationFolder.h"
#include "platform/linux/InstanceLock.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/LinuxFileReader.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxLocalTime.h"
#include "platform/linux/LinuxProcessLauncher.h"
#include "platform/linux/LinuxSystemInfo.h"
#include "platform/linux/SodiumSecretBox.h"
#include "platform/profile/Configuration.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/QtMessageBox.h"
#include "platform/ui/QtSound.h"

// The Linux platform's objects for the composition root, under the names every platform gives
// them.
namespace app::platform {

// The toolkit's application object, made first by main.
using Application = QApplication;
using InstanceLock = platform_linux::InstanceLock;
using platform_linux::ExecutableFolder;
using platform_linux::RunsInItsInstallationFolder;
using MessageBox = ui::QtMessageBox;
using CodePages = platform_linux::IconvCodePages;
using HttpExchange = platform_linux::CurlHttpExchange;
using FileSystem = platform_linux::LinuxFileSystem;
using FileReader = platform_linux::LinuxFileReader;
inline ports::ObjectStoreFactory ObjectStoreFactory(const Configuration& configuration) {
    return platform_linux::CurlObjectStoreFactory(configuration);
}
// The secret box of this user's stored secrets.
inline std::unique_ptr<ports::SecretBox> NewUserSecretBox() {
    return std::make_unique<platform_linux::SodiumSecretBox>(platform_linux::SodiumSecretBox::UserKeyFile());
}

// Made on the GUI thread after the application object, once, and kept for the program's life.
class Platform {
public:
    Platform(const settings::Installation& installation, const Configuration& configuration);
    ~Platform();

    // Nothing when the desktop's runtime folder is unusable (not ours, not a folder).
    ports::Desktop* Desktop() { return m_desktop.get(); }
    // The main window is a desktop window of its own beside the dialog.
    void SetMainWindow(ui::Dialog&) {}

    const std::filesystem::path runtimeFolder;
    platform_linux::LinuxSystemInfo system;
    FileSystem files;
    // The recorder and the clip cuts; the previews' own pool; the shell's open.
    platform_linux::LinuxProcessLauncher launcher;
    platform_linux::LinuxProcessLauncher previews;
    platform_linux::LinuxProcessLauncher shell;
    MessageBox messageBox;
    ui::QtSound sound;
    platform_linux::LinuxLocalTime localTime;
    CodePages codePages;
    std::unique_ptr<ports::SecretBox> secretBox;
    HttpExchange exchange;

private:
    std::unique_ptr<platform_linux::LinuxDesktop> m_desktop;
    std::unique_ptr<QSocketNotifier> m_desktopNotifier;
};

}  // namespace app::platform
