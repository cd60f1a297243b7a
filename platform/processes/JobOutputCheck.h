#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the job runner keeps of a job's output, so that nothing broken is ever listed or
// uploaded: a picture only when it is a whole JPEG of the size the job asked for (ffmpeg may
// exit non-zero after writing a good one), anything else only when its program exited 0.
namespace processes {

struct PictureSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The size a job's "-s" argument asks for ("640*408" or "640x408"), if any.
std::optional<PictureSize> RequestedSize(const std::vector<std::string>& argv);
// The frame size of a JPEG; nothing unless the bytes begin with its start marker, end with its
// end marker and hold a frame header before the scan.
std::optional<PictureSize> WholeJpegSize(std::string_view bytes);
// Whether the output counts as a picture: a name ending in ".jpg" or ".jpeg", any case.
bool IsPictureOutput(const std::filesystem::path& output);

// Removes the output, after its job ended, unless it is whole by the rule above.
void KeepOnlyWholeOutput(const std::filesystem::path& output, const std::vector<std::string>& argv, bool exitedZero);
// Removes a link found at the output's name, so the job never writes through it.
void RemoveLinkAt(const std::filesystem::path& output);

}  // namespace processes
