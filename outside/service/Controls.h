#pragma once
#include <filesystem>
#include <optional>
#include <string>

// What the control file tells the service to do with one operation instead of its own answer
// (or before it). The file is read again for every request, so a test changes it at any time.
struct Control {
    std::optional<int> status;       // answer with this status
    std::optional<std::string> body;  // answer with exactly these bytes
    int delayMs = 0;                  // wait this long before answering
    int dripMs = 0;                   // send the answer one byte at a time, this long apart
};

// The section named after the operation: Status, Body, BodyFile, EmptyBody, DelayMs, DripMs.
Control ReadControl(const std::filesystem::path& file, const std::string& operation);
