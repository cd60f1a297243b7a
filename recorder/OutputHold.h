#pragma once
#include <filesystem>
#include <functional>
#include <memory>

namespace recorder {

// The recording being written, held so that no other program removes it until ffmpeg has
// completed it: on Linux under an exclusive lock (flock), which the main program's clean-up
// respects; on Windows open without delete sharing, so nobody can delete it.
class OutputHold {
public:
    virtual ~OutputHold() = default;
};

// Creates the file, or opens it when it is there (created tells which), and holds it; nothing
// when it can be neither.
using OutputHolder = std::function<std::unique_ptr<OutputHold>(const std::filesystem::path& file, bool& created)>;

}  // namespace recorder
