/*
 * Sets up the Linux side of the platform: two job pools with separate work folders, and a desktop
 * connection whose messages are handled inside the Qt event loop.
 */
#include "Platform.h"

#include "KESTROUI/settings/SettingsFiles.h"
#include "platform/linux/UserFolders.h"

namespace app::platform {

namespace {

// A configured value above zero wins: 3 gives 3, while 0 or -1 falls back to the machine's bound.
int ExtractionBound(const Configuration& configuration) {
    const int configured = configuration.ExtractionMaxRunning();
    return configured > 0 ? configured : platform_linux::MachineJobBound();
}

}  // namespace

// The pools and the desktop read runtimeFolder, so it must be declared before them. Previews
// ignore the configured bound.
Platform::Platform(const settings::Installation& installation, const Configuration& configuration)
    : runtimeFolder(platform_linux::RuntimeFolder()),
      system(configuration),
      launcher(platform_linux::JobPool{installation.File(settings::kJobRunnerProgram), runtimeFolder / "extraction",
                                       ExtractionBound(configuration)}),
      previews(platform_linux::JobPool{installation.File(settings::kJobRunnerProgram), runtimeFolder / "previews",
                                       platform_linux::MachineJobBound()}),
      codePages(configuration),
      secretBox(NewUserSecretBox()),
      exchange(configuration),
      m_desktop(platform_linux::LinuxDesktop::Open(runtimeFolder)) {
    // Without a desktop there is no descriptor to watch, so no notifier is made.
    if (m_desktop) {
        // Messages from other programs arrive through the Qt event loop, nested modal loops too.
        m_desktopNotifier = std::make_unique<QSocketNotifier>(m_desktop->WaitDescriptor(), QSocketNotifier::Read);
        // The handler captures this, so the Platform must not move; destroying the notifier ends
        // the connection.
        QObject::connect(m_desktopNotifier.get(), &QSocketNotifier::activated, [this] { m_desktop->DispatchPending(); });
    }
}

Platform::~Platform() = default;

}  // namespace app::platform
