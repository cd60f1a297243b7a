// Clip extraction on Windows with the ffmpeg.exe that ships, through the job runner, under wine.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "KESTROUI/recording/ClipExtraction.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "platform/processes/JobOutputCheck.h"
#include "platform/profile/ProfileFiles.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FixedLocalTime.h"
#include "tests/support/FixedSystemInfo.h"
#include "tests/support/LocalPlatform.h"
#include "tests/support/Mp4Samples.h"
#include "tests/support/TempInstallation.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr std::int64_t kRequested = 1'700'000'000;

// Stream buffer iterators take the bytes unchanged, where formatted reading would skip whitespace.
// A file that cannot be opened yields no bytes to judge.
std::optional<processes::PictureSize> PictureOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    return processes::WholeJpegSize(bytes);
}

// Cuts a real 90 second recording at three marks with the real ffmpeg, run by the job runner from
// the build. Both programs are copied into the installation first, since the launcher and the
// extraction work from there.
TEST(Win32ExtractionWithFfmpeg, EveryMarkGetsAClipOf845FramesAndItsPictureInAChineseFolderWithABlank) {
    TempInstallation installation;
    fs::copy_file(SourceDir() / "packaging/windows/ffmpeg/node_modules/@ffmpeg-installer/win32-x64/ffmpeg.exe",
                  installation.Root() / "ffmpeg.exe");
    fs::copy_file(BuildDir() / kJobRunnerInBuild, installation.Root() / "vomicam-jobs.exe");
    ProfileFiles profiles;
    const settings::SettingsFiles settingsFiles{profiles, settings::Installation(installation.Root())};
    LocalFileSystem files;
    LocalProcessLauncher launcher{
        processes::JobPool{installation.Root() / "vomicam-jobs.exe", installation.RuntimeFolder() / "extraction", 2}};
    FixedSystemInfo system{installation.SystemDrive()};
    FakeClock clock;
    FixedLocalTime localTime;

    // Relative, so the save path stays within its 99 units wherever the tree lies.
    const fs::path save = fs::path(u8"高光 录像");
    fs::create_directories(save);
    settingsFiles.WriteSavePath(settings::TextOf(save / "kestro.mp4"));
    fs::copy_file(BuildDir() / "test-media/recording-90s.mp4", save / "12-14-09-30-15-tmp.mp4");
    recording::Marks marks;
    // Slot 0 is the start of the recording. The count is raised before it is used as an index, so
    // the marks at 30, 50 and 60 s go to slots 1 to 3.
    marks.times[0] = kRequested;
    for (const std::int64_t after : {30, 50, 60}) marks.times[static_cast<std::size_t>(++marks.count)] = kRequested + after;
    // The work may still be going on when this returns, so the outputs are polled for below.
    recording::ExtractClips(u"12-14-09-30-15", marks, {settingsFiles, files, launcher, system, clock, localTime});

    std::vector<fs::path> outputs;
    // The names differ in the number of the mark, 01 to 03, and end in the recording's stamp; each
    // has a clip and a picture.
    for (const char* clip : {"2130-01-12-14-09-30-15", "2130-02-12-14-09-30-15", "2130-03-12-14-09-30-15"}) {
        outputs.push_back(save / (std::string(clip) + ".mp4"));
        outputs.push_back(save / (std::string(clip) + ".JPG"));
    }
    const auto end = std::chrono::steady_clock::now() + 180s;
    // Existence alone is not enough, as a file can be there while its job is still writing it. The
    // outputs are relative paths and are made absolute for the launcher's question.
    const auto done = [&] {
        for (const fs::path& output : outputs)
            if (launcher.IsBeingMade(fs::absolute(output)) || !fs::exists(output)) return false;
        return true;
    };
    while (!done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(100ms);
    // Clips stand at even positions and their pictures right after them. After a timeout the same
    // checks run and name the outputs that are missing or incomplete.
    for (std::size_t i = 0; i < outputs.size(); i += 2) {
        EXPECT_EQ(Mp4VideoFrames(outputs[i]), std::optional<int>(845)) << outputs[i].filename();
        EXPECT_EQ(PictureOf(outputs[i + 1]), std::optional(processes::PictureSize{640, 408})) << outputs[i + 1].filename();
    }
}

}  // namespace
