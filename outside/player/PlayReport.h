#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What a scripted player saw of one game, on any platform: the recording, the marks, the clips
// with the frame numbers their band shows, and the moments the marks ask for.
namespace player {

struct ClipReport {
    std::filesystem::path clip;
    std::optional<int> frames;
    std::optional<std::pair<int, int>> pictureSize;
    // Frame numbers read from the picture's band: the clip's first frame and the picture's,
    // beside those the marks ask for.
    std::optional<long> firstFrame, pictureFrame;
    long expectedFirstFrame = 0, expectedPictureFrame = 0;
};

struct PlayReport {
    std::string failure;  // empty when the game was played to its end
    std::filesystem::path recording;
    std::int64_t recordingSeenAt = 0;  // seconds since 1970
    std::vector<std::int64_t> marks;   // seconds since 1970, as the program stores them
    std::vector<ClipReport> clips;
    std::optional<double> gameEndToLastClip;  // seconds
    std::optional<long> requestedAt;          // the recording's requested second, read back
};

// The base of a recording's clips: its name without "-tmp" and ".mp4".
std::string RecordingBase(const std::filesystem::path& recording);
// Whether a file name is that of a clip cut from the recording of that base.
bool IsClipOf(const std::string& fileName, const std::string& base);
// The recording's requested second, read back from the first clip that starts after the
// recording's beginning, and from it the first frame and the picture's frame each mark asks for.
void ReckonMoments(PlayReport& report);

// What a person reads: the marks, each clip with its frames and moments, the timing.
std::string Summary(const PlayReport& report);

}  // namespace player
