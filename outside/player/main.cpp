// scripted-player: plays against the running program, from its installation folder, and prints
// what came of it (see docs/scripted-player.md).
//
//   scripted-player --game PATH [--marks N]
//       starts the game stand-in at PATH, plays one game of N marks (1 to 20, default 3) and
//       waits for the clips
//   scripted-player --upload --user NAME --out FOLDER   (the password on standard input)
//       on the display named in DISPLAY: uploads the library's first clip, logging in as NAME
//       if asked; its screenshots go into FOLDER, copies of the uploaded clip and picture as
//       they were into FOLDER/uploaded
//
// Exit status 0 when everything asked for was done.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "LibraryVisit.h"
#include "ScriptedPlayer.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/UserFolders.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/Utf16.h"

namespace {

int Usage() {
    std::fputs("usage: scripted-player --game PATH [--marks N]   (N from 1 to 20)\n"
               "       scripted-player --upload --user NAME --out FOLDER   (the password on standard input)\n",
               stderr);
    return 2;
}

int Upload(const std::filesystem::path& saveFolder, const std::string& user, const std::filesystem::path& out) {
    auto hands = player::XHands::Open();
    if (!hands) {
        std::fputs("scripted-player: uploading needs a display with XTest in DISPLAY\n", stderr);
        return 2;
    }
    player::LibraryOptions options;
    options.saveFolder = saveFolder;
    options.user = user;
    std::getline(std::cin, options.password);
    options.screenshots = out;
    const auto uploaded = out / "uploaded";
    std::filesystem::create_directories(uploaded);
    const auto report = player::UploadOneClip(*hands, options, std::cerr);
    if (!report.clip.empty()) {
        std::ofstream(uploaded / report.clip, std::ios::binary) << report.clipBytes;
        std::ofstream(uploaded / std::filesystem::path(report.clip).replace_extension(".JPG"), std::ios::binary)
            << report.pictureBytes;
    }
    std::cout << player::Summary(report);
    return report.failure.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    player::PlayOptions options;
    bool upload = false;
    std::string user;
    std::filesystem::path out;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool valued = i + 1 < argc;
        if (option == "--marks" && valued) options.marks = std::atoi(argv[++i]);
        else if (option == "--game" && valued) options.game = argv[++i];
        else if (option == "--upload") upload = true;
        else if (option == "--user" && valued) user = argv[++i];
        else if (option == "--out" && valued) out = argv[++i];
        else return Usage();
    }
    if (options.marks < 1 || options.marks > 20 || (upload && (user.empty() || out.empty())) ||
        (!upload && options.game.empty()))
        return Usage();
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
    if (upload) return Upload(options.saveFolder, user, out);
    const auto report = player::PlayOneGame(*desktop, options, std::cerr);
    std::cout << player::Summary(report);
    return report.failure.empty() ? 0 : 1;
}
