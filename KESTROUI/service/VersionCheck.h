#pragma once
#include <optional>
#include <string>

#include "ServiceClient.h"
#include "platform/ports/MessageBox.h"
#include "platform/ports/ProcessLauncher.h"

// What the About dialog shows after asking the service for the newest version.
struct AboutContent {
    std::u16string currentVersion;  // label 1024
    std::u16string newestVersion;   // label 1025
    std::u16string description;     // label 1069
    bool updateEnabled = false;     // button 3
    // Shown in a box on the dialog before it opens, when the update is compulsory.
    std::optional<std::u16string> compulsoryUpdateMessage;
    std::u16string downloadAddress;
};

// Asks the service; stores nothing. A status other than 200 and a transport failure are shown
// in a box on `owner`, and the dialog still opens with the current version alone.
AboutContent CheckVersion(ServiceClient& client, ports::MessageBox& owner);

// The update button: opens the download address in the browser when it is an http or https
// address without blanks or control characters; anything else (empty included) opens nothing.
void OpenDownloadAddress(ports::ProcessLauncher& launcher, const std::u16string& address);
