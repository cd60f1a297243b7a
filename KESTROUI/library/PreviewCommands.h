#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "ClipFiles.h"

// The ffmpeg argument vectors of the previews, argv[0] the ffmpeg program, one piece per element.
namespace library {

// One picture at the thumbnail path from 20 s into the clip. ffmpeg reads a single picture's
// name as a pattern unless told to update one file, so "-frames:v 1 -update 1" keep a save
// folder named "a%d" from sending it to "a1".
std::vector<std::string> ThumbnailCommand(const std::filesystem::path& ffmpeg, const ClipFiles& clip);
// One 400x225 picture a second, "1.JPG" onwards, in the frame folder. The output is a
// pattern, so every '%' of the folder reaches ffmpeg as "%%".
std::vector<std::string> FramePicturesCommand(const std::filesystem::path& ffmpeg, const ClipFiles& clip);
// Ten seconds from 12 s on as a GIF in the GIF folder; the GIF writer takes its name as it is.
std::vector<std::string> AnimatedPreviewCommand(const std::filesystem::path& ffmpeg, const ClipFiles& clip,
                                                const std::filesystem::path& gifFolder);

}  // namespace library
