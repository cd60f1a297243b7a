// LoLGame: the game client as this system sees it, one top-level window.
//
//   LoLGame [--window] [seconds]
//       keeps the game window for that many seconds (none or 0: until told to go); --window also
//       shows the game on the display, with a button that ends it
//
// It goes early on WM_CLOSE (16) sent to its window, or on SIGTERM / SIGINT.
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "GameWindow.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/UserFolders.h"

namespace {

constexpr std::uint32_t WM_CLOSE = 16;

int Usage() {
    std::fprintf(stderr, "usage: LoLGame [--window] [seconds]\n");
    return 2;
}

void QuitSoon() { QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection); }

}  // namespace

int main(int argc, char** argv) {
    bool shown = false;
    long seconds = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0 && !shown) {
            shown = true;
            continue;
        }
        char* end = nullptr;
        seconds = std::strtol(argv[i], &end, 10);
        if (i != argc - 1 || *end != '\0' || end == argv[i] || seconds < 0) return Usage();
    }
    ::signal(SIGPIPE, SIG_IGN);
    sigset_t ends;
    sigemptyset(&ends);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ends, signal);
    ::sigprocmask(SIG_BLOCK, &ends, nullptr);
    const int endSignals = ::signalfd(-1, &ends, SFD_CLOEXEC | SFD_NONBLOCK);

    // Without --window no display is needed.
    std::unique_ptr<QCoreApplication> app =
        shown ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    auto desktop = platform_linux::LinuxDesktop::Open(platform_linux::RuntimeFolder());
    if (!desktop) {
        std::fprintf(stderr, "LoLGame: the runtime folder is not usable\n");
        return 1;
    }
    const auto window = desktop->RegisterWindow(u"RiotWindowClass", u"League of Legends (TM) Client",
                                                [](std::uint32_t message, std::uint64_t, std::uint64_t) {
                                                    if (message == WM_CLOSE) QuitSoon();
                                                    return std::int64_t{0};
                                                });
    if (!window || endSignals < 0) {
        std::fprintf(stderr, "LoLGame: cannot open the game window\n");
        return 1;
    }
    QSocketNotifier messages(desktop->WaitDescriptor(), QSocketNotifier::Read);
    QObject::connect(&messages, &QSocketNotifier::activated, [&] { desktop->DispatchPending(); });
    QSocketNotifier ended(endSignals, QSocketNotifier::Read);
    QObject::connect(&ended, &QSocketNotifier::activated, [&] {
        signalfd_siginfo info{};
        while (::read(endSignals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) QuitSoon();
    });
    if (seconds > 0) QTimer::singleShot(std::chrono::seconds(seconds), &QCoreApplication::quit);
    std::unique_ptr<game::GameWindow> view;
    if (shown) {
        view = std::make_unique<game::GameWindow>();
        QObject::connect(view.get(), &game::GameWindow::Ended, &QCoreApplication::quit);
        view->show();
    }
    std::fprintf(stderr, "LoLGame: ready\n");
    return app->exec();
}
