#include <QGuiApplication>
#include <QScreen>

#include "KESTROUI/settings/StartupSettings.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxSystemInfo.h"
#include "platform/ports/MessageBox.h"
#include "platform/profile/Configuration.h"
#include "platform/profile/Utf16.h"

#include <cstdio>

namespace {

// Until the dialogs exist, boxes go to the standard error stream.
class ConsoleMessageBox : public ports::MessageBox {
public:
    ports::MessageBoxAnswer Show(const std::u16string& text, ports::MessageBoxButtons,
                                 const std::u16string&) override {
        std::fprintf(stderr, "Vomicam: %s\n", text::ToUtf8(text).c_str());
        return ports::MessageBoxAnswer::Ok;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const Configuration configuration("./vomicam.ini");
    platform_linux::LinuxSystemInfo system(configuration);
    platform_linux::LinuxFileSystem files;
    ConsoleMessageBox messageBox;

    const QSize screen = application.primaryScreen() ? application.primaryScreen()->size() : QSize(1920, 1080);
    settings::PrepareDisplayKeys(screen.width(), screen.height(), system);
    settings::PrepareSaveFolder(system, files, messageBox);
    return 0;
}
