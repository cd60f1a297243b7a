#pragma once
#include <string>

#include "StandInOptions.h"

// The product web site's pages that the program points at, served beside the service:
// the help page of the clip library's link and the download page of the version check.
inline constexpr const char* kBlackScreenHelpPath = "/kestroblack.html";
inline constexpr const char* kDownloadPath = "/download";

std::string BlackScreenHelpPage();
// Names the version the service offers, with its description.
std::string DownloadPage(const StandInOptions& options);
