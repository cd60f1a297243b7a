// The preview argument vectors run by the real ffmpeg, in save folders whose names ffmpeg could
// read as patterns.
#include <gtest/gtest.h>

#include <optional>

#include "KESTROUI/library/ClipFiles.h"
#include "KESTROUI/library/PreviewCommands.h"
#include "tests/support/RealProcesses.h"
#include "tests/support/TempInstallation.h"

namespace fs = std::filesystem;

namespace {

// A non-zero exit is reported with the program's own error text but does not end the test, so the
// remaining commands and checks still run.
int RunFfmpeg(const std::vector<std::string>& argv) {
    std::string errors;
    const int status = RunAndWait(argv, &errors);
    EXPECT_EQ(status, 0) << errors;
    return status;
}

// ffprobe reads a name with '%' as a pattern of its own, so it looks at a copy.
std::optional<std::pair<int, int>> SizeOf(const fs::path& picture) {
    // A missing picture gives no value, which never equals an expected size, so the caller's
    // comparison fails without a throw from the copy below.
    if (!fs::exists(picture)) return std::nullopt;
    const fs::path neutral = fs::current_path() / ("probe" + picture.extension().string());
    fs::copy_file(picture, neutral, fs::copy_options::overwrite_existing);
    auto size = PictureSize(neutral);
    fs::remove(neutral);
    return size;
}

}  // namespace

TEST(PreviewFfmpeg, EveryPictureAppearsUnderItsOwnNameWhateverTheFolderIsCalled) {
    TempInstallation installation;
    InstallFfmpegIn(installation.Root());
    const fs::path recording = SyntheticRecording(BuildDir() / "test-media", 24, 160, 120);
    const fs::path gifFolder = installation.SystemDrive() / "kestroGIF%d";
    fs::create_directories(gifFolder);

    // A plain folder first, then a lone percent sign, then %d in the folder, and last %d in the
    // clip's own name beside a blank and Chinese characters.
    const struct {
        const char* folder;
        const char16_t* clip;
    } cases[] = {{"kestroTemp", u"2130-01-game.mp4"},
                 {"100%", u"2130-01-game.mp4"},
                 {"a%d", u"2130-01-game.mp4"},
                 {"kestroTemp", u"2130-02-50%d 剪辑.mp4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const fs::path save = installation.SystemDrive() / c.folder;
        fs::create_directories(save);
        const auto clip = *library::ClipFilesOf(save, c.clip);
        fs::copy_file(recording, clip.video, fs::copy_options::overwrite_existing);
        fs::create_directories(clip.frameFolder);

        // The program path is relative, so it is found only while the current folder is the one
        // ffmpeg was installed in.
        RunFfmpeg(library::ThumbnailCommand("./ffmpeg", clip));
        RunFfmpeg(library::FramePicturesCommand("./ffmpeg", clip));
        RunFfmpeg(library::AnimatedPreviewCommand("./ffmpeg", clip, gifFolder));

        // None of the three expected sizes has the 4:3 shape of 160 by 120: they come from the
        // scaling in the commands, not from the recording.
        EXPECT_EQ(SizeOf(clip.thumbnail), (std::pair<int, int>{640, 408}));
        EXPECT_EQ(SizeOf(clip.frameFolder / "1.JPG"), (std::pair<int, int>{400, 225}));
        // Picture 24 must be there and 31 must not; the numbers between are left open.
        EXPECT_TRUE(fs::exists(clip.frameFolder / "24.JPG"));
        EXPECT_FALSE(fs::exists(clip.frameFolder / "31.JPG"));
        const fs::path gif = library::AnimatedPreviewOf(gifFolder, clip);
        EXPECT_EQ(SizeOf(gif), (std::pair<int, int>{480, 270}));
    }
    // Nothing went where a pattern would have sent it.
    for (const char* stray : {"a1", "1001", "100"}) EXPECT_FALSE(fs::exists(installation.SystemDrive() / stray));
    // The shared GIF folder is called kestroGIF%d, so a number 1 put in for %d would have given
    // kestroGIF1.
    EXPECT_FALSE(fs::exists(installation.SystemDrive() / "kestroGIF1"));
}
