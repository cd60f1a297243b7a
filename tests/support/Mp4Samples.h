#pragma once
#include <filesystem>
#include <optional>

// The number of samples (frames) of the first video track of an MP4 file, read from its sample
// size box; nothing when the file holds no such track. For checking clips where no ffprobe runs.
std::optional<int> Mp4VideoFrames(const std::filesystem::path& file);
