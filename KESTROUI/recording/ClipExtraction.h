#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "KESTROUI/settings/SettingsFiles.h"
#include "platform/ports/Clock.h"
#include "platform/ports/FileSystem.h"
#include "platform/ports/LocalTime.h"
#include "platform/ports/ProcessLauncher.h"
#include "platform/ports/SystemInfo.h"

// Cutting one clip and one picture per mark out of a finished recording with the installation's
// ffmpeg.
namespace recording {

inline constexpr int kMaxMarks = 99;

// The marks of one in-game recording, whole seconds since 1970: times[0] is the moment the
// recording was requested, times[1..99] the marks in order. count counts every request, also
// beyond 99.
struct Marks {
    std::array<std::int64_t, kMaxMarks + 1> times{};
    int count = 0;
};

// The two ffmpeg argument vectors (argv[0] the ffmpeg program) per mark, clip then picture, for one
// recording. Record modes 0 and 2 start a clip 26 s before its mark, never before the
// recording; every other mode at the mark. The marks are read, never shifted in place, so a
// second recording or a second extraction with the same marks cuts the same clips.
std::vector<std::vector<std::string>> ClipCommands(const std::filesystem::path& ffmpeg,
                                                   const std::filesystem::path& recording, const Marks& marks,
                                                   int recordMode, const std::optional<ports::HourMinute>& now);

// The path as ffmpeg must see it, in the platform's separators: a relative one as "./…", so a
// folder named "-x" or "pipe:" reaches ffmpeg as a file, never as an option or a protocol.
std::string FfmpegPath(const std::filesystem::path& path);

// ffmpeg's picture writer reads '%' sequences in an output name as a number pattern. A single
// picture whose name holds a '%' keeps that name only with "-update 1 -frames:v 1" (which
// write exactly that one picture); other names go as they are. The output arguments of a
// single picture, a relative path as "./…".
std::vector<std::string> SinglePictureOutput(const std::filesystem::path& picture);
// A numbered picture sequence in the folder (pattern for instance "%d.JPG": 1.JPG, 2.JPG, …),
// the folder's '%' doubled so that only the pattern counts.
std::string PictureSequence(const std::filesystem::path& folder, const std::string& pattern);

struct ExtractionPorts {
    const settings::SettingsFiles& settings;
    ports::FileSystem& files;
    ports::ProcessLauncher& launcher;
    const ports::SystemInfo& system;
    const ports::Clock& clock;
    const ports::LocalTime& localTime;
};

// Launches the cuts for every "*.mp4" in the save folder whose file name holds the stamp, one
// batch per recording, and returns without waiting for them. The list is complete before the
// first launch, so clips written meanwhile are never taken for recordings. Failures yield no
// clip and no message.
// The number of recordings cut.
int ExtractClips(const std::u16string& recordingStamp, const Marks& marks, const ExtractionPorts& ports);

// Deletes every "*.mp4" in the save folder whose file name holds "-tmp", except one that a
// recorder left running still writes and one that an unfinished cut still reads (its clips are
// made first, also after a crash); failures are ignored.
void DeleteLeftoverRecordings(const settings::SettingsFiles& settings, ports::FileSystem& files,
                              const ports::SystemInfo& system, const ports::ProcessLauncher& jobs);

// The save folder named by the recorder profile's SavePath.
std::filesystem::path SaveFolder(const settings::SettingsFiles& settings, const ports::SystemInfo& system);

}  // namespace recording
