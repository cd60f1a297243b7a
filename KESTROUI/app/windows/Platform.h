#pragma once
#include <filesystem>
#include <memory>

#include "KESTROUI/settings/Installation.h"
#include "MainWindowDesktop.h"
#include "platform/profile/Configuration.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Win32MessageBox.h"
#include "platform/win32/DpapiSecretBox.h"
#include "platform/win32/InstallationFolder.h"
#include "platform/win32/InstanceLock.h"
#include "platform/win32/Win32CodePages.h"
#include "platform/win32/Win32FileReader.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32LocalTime.h"
#include "platform/win32/Win32ProcessLauncher.h"
#include "platform/win32/Win32Sound.h"
#include "platform/win32/Win32SystemInfo.h"
#include "platform/win32/WinHttpExchange.h"
#include "platform/win32/WinHttpObjectStore.h"

// The Windows platform's objects for the composition root, under the names every platform
// gives them.
namespace app::platform {

// Windows needs no application object: the thread's message queue is the loop.
struct Application {
    Application(int, char**);
};
using InstanceLock = platform_win32::InstanceLock;
using platform_win32::ExecutableFolder;
using platform_win32::RunsInItsInstallationFolder;
using MessageBox = ui::Win32MessageBox;
using CodePages = platform_win32::Win32CodePages;
using HttpExchange = platform_win32::WinHttpExchange;
using FileSystem = platform_win32::Win32FileSystem;
using FileReader = platform_win32::Win32FileReader;
inline ports::ObjectStoreFactory ObjectStoreFactory(const Configuration& configuration) {
    return platform_win32::WinHttpObjectStoreFactory(configuration);
}
// The secret box of this user's stored secrets.
inline std::unique_ptr<ports::SecretBox> NewUserSecretBox() {
    return std::make_unique<platform_win32::DpapiSecretBox>();
}

// Made on the GUI thread, once, and kept for the program's life.
class Platform {
public:
    Platform(const settings::Installation& installation, const Configuration& configuration);
    ~Platform();

    // Nothing when the runtime folder cannot be made or is not a folder of this user's.
    ports::Desktop* Desktop() { return m_runtimeFolderUsable ? &m_desktop : nullptr; }
    // The main dialog is itself the window that other programs find and message.
    void SetMainWindow(ui::Dialog& dialog) { m_desktop.SetMainWindow(dialog); }

    const std::filesystem::path runtimeFolder;
    platform_win32::Win32SystemInfo system;
    FileSystem files;
    // The recorder and the clip cuts; the previews' own pool; the shell's open.
    platform_win32::Win32ProcessLauncher launcher;
    platform_win32::Win32ProcessLauncher previews;
    platform_win32::Win32ProcessLauncher shell;
    MessageBox messageBox;
    platform_win32::Win32Sound sound;
    platform_win32::Win32LocalTime localTime;
    CodePages codePages;
    std::unique_ptr<ports::SecretBox> secretBox;
    HttpExchange exchange;

private:
    bool m_runtimeFolderUsable;
    MainWindowDesktop m_desktop;
};

}  // namespace app::platform
