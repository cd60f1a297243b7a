// scripted-player: plays one game against the running program, from its installation folder,
// and prints what came of it (see docs/scripted-player.md).
//
//   scripted-player [--marks N]      N marks (1 to 20, default 3)
//
// Exit status 0 when the game was played to its end and every clip was cut.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "ScriptedPlayer.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/UserFolders.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/Utf16.h"

int main(int argc, char** argv) {
    player::PlayOptions options;
    if (argc == 3 && std::strcmp(argv[1], "--marks") == 0) options.marks = std::atoi(argv[2]);
    if ((argc != 1 && argc != 3) || options.marks < 1 || options.marks > 20) {
        std::fputs("usage: scripted-player [--marks N]   (N from 1 to 20)\n", stderr);
        return 2;
    }
    auto desktop = platform_linux::LinuxDesktop::Open(platform_linux::RuntimeFolder());
    if (!desktop) {
        std::fputs("scripted-player: the desktop's runtime folder is not usable\n", stderr);
        return 1;
    }
    // The program sets the save folder during its start-up; it is read once that is over.
    if (!player::WaitForProgram(*desktop, options.patience)) {
        std::fputs("scripted-player: the program's window never answered\n", stderr);
        return 1;
    }
    const auto savePath = profile::GetPrivateProfileStringW(u"Publish", u"SavePath", u"", profile::kWhole,
                                                            "profiles/kestro.ini");
    if (savePath.empty()) {
        std::fputs("scripted-player: no SavePath in profiles/kestro.ini; run it from the installation folder\n", stderr);
        return 2;
    }
    options.saveFolder = std::filesystem::path(text::ToUtf8(savePath)).parent_path();
    const auto report = player::PlayOneGame(*desktop, options, std::cerr);
    std::cout << player::Summary(report);
    return report.failure.empty() ? 0 : 1;
}
