/*
 * Runs a plug-in's configuration dialog in this process, through a Qt window when DISPLAY is set
 * and not empty. The presenter is installed before the plug-in is loaded and configured, and a
 * dialog result of 1 makes a running recorder reload its plug-ins.
 */
#include "ConfigureCommand.h"

#include <cstdio>

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "QtDialogPresenter.h"
#include "KestroSrMessages.h"
#include "Studio.h"

namespace recorder {

int ConfigurePlugin(ports::Desktop& desktop, const std::string& name) {
    Studio studio(kPluginDataFolder);
    // A real window on the display, whatever platform the environment names for Qt.
    std::unique_ptr<QApplication> application;
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
        // Static because QApplication keeps references to the count and the argument array, which
        // must stay valid as long as it lives.
        static char program[] = "KestroSr", platform[] = "-platform", xcb[] = "xcb";
        static char* arguments[] = {program, platform, xcb, nullptr};
        static int count = 3;
        application = std::make_unique<QApplication>(count, arguments);
        obs_host::SetDialogPresenter(ShowDialogWithQt);
    }
    if (const auto failure = studio.LoadPlugin(kPluginFolder, name)) {
        std::fprintf(stderr, "KestroSr: %s\n", failure->c_str());
        return 1;
    }
    const auto result = studio.Find(name)->Configure(nullptr);
    if (!result) {
        std::fprintf(stderr, "KestroSr: plug-in %s has nothing to configure\n", name.c_str());
        return 1;
    }
    std::printf("%s: dialog ended with %ld\n", name.c_str(), static_cast<long>(*result));
    if (*result == 1)
        if (const auto window = desktop.FindWindow(protocol::kRecorderWindowClass, u""))
            desktop.SendMessage(*window, KESTROSR_RELOAD_PLUGINS, 0, 0);
    return 0;
}

}  // namespace recorder
