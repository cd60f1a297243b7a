/*
 * Records the path of each wave file it is asked to play, in order, instead of making a sound, and
 * brings in the fixed local time and system information that the recording tests use with it.
 */
#pragma once
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/ports/LocalTime.h"
#include "platform/ports/Sound.h"
#include "tests/support/FixedLocalTime.h"
#include "tests/support/FixedSystemInfo.h"

class RecordedSound : public ports::Sound {
public:
    std::vector<std::filesystem::path> played;
    void PlayAsync(const std::filesystem::path& waveFile) override { played.push_back(waveFile); }
};
