#pragma once
#include "platform/ports/Sound.h"

namespace platform_win32 {

// PlaySound: a new sound cuts the previous one off; a missing file plays the system's default.
class Win32Sound : public ports::Sound {
public:
    void PlayAsync(const std::filesystem::path& waveFile) override;
};

}  // namespace platform_win32
