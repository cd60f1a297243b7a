#pragma once
#include <filesystem>

#include "platform/ports/SystemInfo.h"

// What the recorder takes from the shared recorder profile, read afresh at each use.
namespace recorder {

struct RecorderProfile {
    std::filesystem::path saveFolder;
    int width = 0;  // even, at least 16
    int height = 0;
    int framesPerSecond = 30;
    int startHotkey = 49;  // a virtual-key code
};

// Reads "./profiles/kestro.ini"; a save path that is not set is the system drive's.
RecorderProfile ReadRecorderProfile(const ports::SystemInfo& system);

// The folder of a SavePath value: the value less its last component ("." when none is left).
std::filesystem::path SaveFolderOf(const std::filesystem::path& savePath);

}  // namespace recorder
