#include "PreviewCommands.h"

namespace library {
namespace {

std::string PatternSafe(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

}  // namespace

std::string FfmpegPath(const std::filesystem::path& path) {
    if (path.is_absolute()) return path.string();
    return (std::filesystem::path(".") / path).string();
}

std::vector<std::string> ThumbnailCommand(const std::filesystem::path& ffmpeg, const ClipFiles& clip) {
    return {ffmpeg.string(), "-ss",       "00:00:20", "-i", FfmpegPath(clip.video), "-f", "image2", "-s", "640*408",
            "-frames:v", "1", "-update", "1", FfmpegPath(clip.thumbnail), "-y"};
}

std::vector<std::string> FramePicturesCommand(const std::filesystem::path& ffmpeg, const ClipFiles& clip) {
    return {ffmpeg.string(), "-ss", "00:00:00", "-i", FfmpegPath(clip.video), "-r", "1", "-s", "400*225",
            PatternSafe(FfmpegPath(clip.frameFolder)) + "/%d.JPG", "-y"};
}

std::vector<std::string> AnimatedPreviewCommand(const std::filesystem::path& ffmpeg, const ClipFiles& clip,
                                                const std::filesystem::path& gifFolder) {
    return {ffmpeg.string(), "-ss", "00:00:12", "-t", "00:00:10", "-i", FfmpegPath(clip.video), "-s", "480*270", "-r", "5",
            FfmpegPath(AnimatedPreviewOf(gifFolder, clip)), "-y"};
}

}  // namespace library
