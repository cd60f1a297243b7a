// The frame band read back from what ffmpeg makes of it: a recording like the recorder's, a
// clip cut out of it by seeking, and a 640x408 picture, as the end-to-end test reads them.
#include <gtest/gtest.h>

#include "FrameBand.h"
#include "ScriptedPlayer.h"
#include "tests/support/RealProcesses.h"
#include "tests/support/TempInstallation.h"

namespace {

TEST(FrameBand, TheNumberSurvivesEncodingSeekingAndScaling) {
    TempInstallation installation;
    ASSERT_EQ(RunAndWait({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                          "testsrc2=size=480x360:rate=30" + frameband::Filters(), "-t", "12", "-c:v", "libx264",
                          "-preset", "ultrafast", "-pix_fmt", "yuv420p", "recording.mp4"}),
              0);
    ASSERT_EQ(RunAndWait({"ffmpeg", "-nostdin", "-v", "error", "-ss", "0:0:7", "-i", "recording.mp4", "-vframes", "45",
                          "clip.mp4", "-y"}),
              0);
    // The picture's arguments, as the program gives them, ask for no frame count: this ffmpeg
    // writes the first frame and then complains about the second.
    RunAndWait({"ffmpeg", "-nostdin", "-v", "error", "-ss", "0:0:9", "-i", "recording.mp4", "-f", "image2", "-s",
                "640*408", "picture.JPG", "-y"});
    const struct { const char* file; long frame; } cases[] = {{"recording.mp4", 0}, {"clip.mp4", 210}, {"picture.JPG", 270}};
    for (const auto& c : cases) {
        const auto picture = player::FirstFrame(c.file);
        ASSERT_TRUE(picture) << c.file;
        EXPECT_EQ(frameband::Read(picture->pixels, picture->width, picture->height), c.frame) << c.file;
    }
}

TEST(FrameBand, APictureWithoutABandReadsAsNothing) {
    const std::string gray(480 * 360, static_cast<char>(128));
    EXPECT_FALSE(frameband::Read(gray, 480, 360));
    EXPECT_FALSE(frameband::Read(std::string(10, '\0'), 480, 360)) << "too few pixels";
}

}  // namespace
