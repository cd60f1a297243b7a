#pragma once
#include <filesystem>

namespace ports {

// Asynchronous wave sounds: a new sound cuts the previous one off; a missing file plays the
// system's default sound. Never blocks.
class Sound {
public:
    virtual ~Sound() = default;
    virtual void PlayAsync(const std::filesystem::path& waveFile) = 0;
};

}  // namespace ports
