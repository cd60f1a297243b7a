#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "XHands.h"

// The library half of a player's evening: with the program running on a display, open the clip
// library from the main window, pick the first clip, log in when asked, upload it, wait for the
// program to say it is done, close the library. Only hands and eyes: clicks, keys, screenshots
// and the save folder.
namespace player {

struct LibraryOptions {
    std::filesystem::path saveFolder;
    std::string user, password;  // the login the program asks for, if it asks
    std::filesystem::path screenshots;  // main.png, library.png, login.png, library-uploaded.png
    std::chrono::seconds patience{60};  // for each thing waited for
};

struct UploadReport {
    std::string failure;  // empty when the clip was uploaded and the program let it go
    std::string clip;     // file name
    // The clip and its picture as they were in the save folder before the upload, to compare
    // with what the registered addresses serve.
    std::string clipBytes, pictureBytes;
    bool askedToLogIn = false;
    std::optional<double> uploadSeconds;  // from the upload press to the clip leaving the folder
    std::vector<std::filesystem::path> screenshots;
};

UploadReport UploadOneClip(XHands& hands, const LibraryOptions& options, std::ostream& log);

std::string Summary(const UploadReport& report);

}  // namespace player
