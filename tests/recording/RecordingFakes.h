#pragma once
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/ports/LocalTime.h"
#include "platform/ports/Sound.h"
#include "tests/support/FixedSystemInfo.h"

// A local time that reads the same whatever the moment (nothing: the system cannot tell).
class FixedLocalTime : public ports::LocalTime {
public:
    std::optional<ports::HourMinute> reading = ports::HourMinute{21, 30};
    std::optional<ports::HourMinute> HourMinuteAt(std::int64_t) const override { return reading; }
};

class RecordedSound : public ports::Sound {
public:
    std::vector<std::filesystem::path> played;
    void PlayAsync(const std::filesystem::path& waveFile) override { played.push_back(waveFile); }
};
