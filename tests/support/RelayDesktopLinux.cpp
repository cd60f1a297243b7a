#include "RelayDesktop.h"

#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/UserFolders.h"

const char16_t kRelayMainWindowClass[] = u"KESTROUI";

std::unique_ptr<ports::Desktop> OpenRelayDesktop() {
    return platform_linux::LinuxDesktop::Open(platform_linux::RuntimeFolder());
}
