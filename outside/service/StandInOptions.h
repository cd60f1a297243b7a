#pragma once
#include <filesystem>
#include <optional>
#include <string>

// How the stand-in web service is set up: the operator's values from a vomicam.ini (or the
// options that override them), the user file, the control file and the version it offers.
struct StandInOptions {
    std::string host;
    std::string appKey;
    std::string imei;
    std::string secret;
    std::filesystem::path config = "./vomicam.ini";  // also gives the narrow code page
    std::filesystem::path users = "./service-users.txt";
    std::filesystem::path control;  // none when empty
    long long tokenLifetimeSeconds = 7 * 24 * 3600;
    std::string newestVersion = "1.0.1";
    std::string needUpdate = "1";
    std::string versionDescription = "新版本";
    std::string appUrl;  // the download page beside the service unless given
    // "--log-requests yes": one line "request <operation> <status> <body>" per answer, so a
    // black-box test can count what a program asked.
    bool logRequests = false;
};

// Reads "--name value" pairs; --config (default ./vomicam.ini) is read first, the others
// override it. Nothing, and a line on stderr, for an unknown option or a missing value.
std::optional<StandInOptions> ParseOptions(int argc, char** argv);
