/*
 * Builds the ffmpeg argument lists for a clip's thumbnail, frame pictures and animated preview,
 * without running anything. In each list the options before "-i" apply to reading the clip and
 * those after it to the output. "-y" lets ffmpeg overwrite an existing file instead of asking.
 */
#include "PreviewCommands.h"

#include "KESTROUI/recording/ClipExtraction.h"
#include "platform/profile/Utf8Path.h"

namespace library {
std::vector<std::string> ThumbnailCommand(const std::filesystem::path& ffmpeg, const ClipFiles& clip) {
    return {text::Utf8Of(ffmpeg),
            "-ss",
            "00:00:20",
            "-i",
            recording::FfmpegPath(clip.video),
            "-f",
            "image2",
            "-s",
            "640*408",
            "-frames:v",
            "1",
            "-update",
            "1",
            recording::FfmpegPath(clip.thumbnail),
            "-y"};
}

// "-r 1" sets the output rate, so a 25-second clip gives about 25 pictures, and SlideShow finds
// nothing to draw for the later numbers.
std::vector<std::string> FramePicturesCommand(const std::filesystem::path& ffmpeg, const ClipFiles& clip) {
    return {text::Utf8Of(ffmpeg),
            "-ss",
            "00:00:00",
            "-i",
            recording::FfmpegPath(clip.video),
            "-r",
            "1",
            "-s",
            "400*225",
            recording::PictureSequence(clip.frameFolder, "%d.JPG"),
            "-y"};
}

// With "-t" ahead of "-i", reading stops at about 22 s; at 5 frames a second the GIF has at most
// about 50 frames.
std::vector<std::string> AnimatedPreviewCommand(const std::filesystem::path& ffmpeg, const ClipFiles& clip,
                                                const std::filesystem::path& gifFolder) {
    return {text::Utf8Of(ffmpeg),
            "-ss",
            "00:00:12",
            "-t",
            "00:00:10",
            "-i",
            recording::FfmpegPath(clip.video),
            "-s",
            "480*270",
            "-r",
            "5",
            recording::FfmpegPath(AnimatedPreviewOf(gifFolder, clip)),
            "-y"};
}

}  // namespace library
