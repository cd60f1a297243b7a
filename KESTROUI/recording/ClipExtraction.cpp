/*
 * Turns a set of marks into ffmpeg jobs and clears away full recordings that were left behind.
 * ExtractClips lists the save folder, keeps the recordings whose name holds the stamp, and passes
 * the argument lists from ClipCommands to the launcher. ClipCommands itself starts nothing: it
 * computes seek positions and names, and sends input and output paths through FfmpegPath.
 * DeleteLeftoverRecordings uses the same folder listing but picks by a marker in the name and
 * skips files still in use.
 */
#include "ClipExtraction.h"

#include "ClipNaming.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "platform/profile/Utf16.h"
#include "platform/profile/Utf8Path.h"

namespace recording {
namespace {

constexpr std::int64_t kReplaySeconds = 26;
// Counted from the clip's start, not from the mark: with the full 26 s lead the picture shows the
// moment 6 s before the mark, without a lead 20 s after it.
constexpr std::int64_t kPictureAfterStart = 20;

bool IsReplayMode(int recordMode) { return recordMode == 0 || recordMode == 2; }

std::vector<ports::FileEntry> RecordingsIn(const std::filesystem::path& folder, ports::FileSystem& files) {
    std::vector<ports::FileEntry> recordings;
    for (auto& entry : files.List(folder, "*.mp4"))
        if (!entry.isFolder) recordings.push_back(std::move(entry));
    return recordings;
}

}  // namespace

std::string FfmpegPath(const std::filesystem::path& path) {
    std::filesystem::path named = path.is_absolute() ? path : std::filesystem::path(".") / path;
    return text::Utf8Of(named.make_preferred());
}

std::vector<std::string> SinglePictureOutput(const std::filesystem::path& picture) {
    const std::string name = FfmpegPath(picture);
    if (name.find('%') == std::string::npos) return {name};
    return {"-update", "1", "-frames:v", "1", name};
}

std::string PictureSequence(const std::filesystem::path& folder, const std::string& pattern) {
    std::string escaped;
    // The empty component adds a trailing separator, so the pattern can be appended directly. A
    // folder "a%b" with "%d.JPG" ends in "a%%b", the separator and "%d.JPG".
    for (char c : FfmpegPath(folder / "")) {
        escaped += c;
        if (c == '%') escaped += '%';
    }
    return escaped + pattern;
}

std::filesystem::path SaveFolder(const settings::SettingsFiles& settings, const ports::SystemInfo& system) {
    return settings::PathOf(settings::SaveFolderOf(settings.ReadSavePath(system.SystemDrive())));
}

std::vector<std::vector<std::string>> ClipCommands(const std::filesystem::path& ffmpeg,
                                                   const std::filesystem::path& recording, const Marks& marks,
                                                   int recordMode, const std::optional<ports::HourMinute>& now) {
    const std::string input = FfmpegPath(recording);
    const std::filesystem::path folder = recording.parent_path();
    const std::string base = ClipBaseOf(text::Utf8Of(recording.filename()));
    const std::string hourMinute = HourMinutePrefix(now);
    const int count = marks.count < kMaxMarks ? marks.count : kMaxMarks;

    std::vector<std::vector<std::string>> commands;
    // A negative count would turn into a huge size_t, so it reserves nothing here; the loop then
    // runs zero times.
    commands.reserve(2 * static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 1; i <= count; ++i) {
        std::int64_t mark = marks.times[static_cast<std::size_t>(i)];
        // With times[0] = 1000, a mark at 1100 moves to 1074, so d is 74 and the seek position
        // 0:1:14. A mark at 1010 is less than 26 s in, so it falls back to 1000 and d is 0.
        if (IsReplayMode(recordMode)) mark = mark - marks.times[0] >= kReplaySeconds ? mark - kReplaySeconds : marks.times[0];
        const std::int64_t d = mark - marks.times[0];
        const std::string clip = ClipFileName(hourMinute, i, base);
        // -ss stands before -i, so ffmpeg seeks in the input instead of decoding and dropping
        // everything up to the position. -y makes it overwrite an existing file instead of asking.
        commands.push_back({text::Utf8Of(ffmpeg), "-ss", SeekPosition(d), "-i", input, "-vframes", "845",
                            FfmpegPath(folder / text::PathOfUtf8(clip)), "-y"});
        std::vector<std::string> picture{text::Utf8Of(ffmpeg), "-ss", SeekPosition(d + kPictureAfterStart), "-i",
                                         input, "-f", "image2", "-s", "640*408"};
        for (auto& argument : SinglePictureOutput(folder / text::PathOfUtf8(PictureFileName(clip))))
            picture.push_back(std::move(argument));
        picture.push_back("-y");
        commands.push_back(std::move(picture));
    }
    return commands;
}

int ExtractClips(const std::u16string& recordingStamp, const Marks& marks, const ExtractionPorts& ports) {
    const std::string stamp = text::ToUtf8(recordingStamp);
    std::vector<ports::FileEntry> recordings;
    for (auto& entry : RecordingsIn(SaveFolder(ports.settings, ports.system), ports.files))
        if (text::Utf8Of(entry.path.filename()).find(stamp) != std::string::npos)
            recordings.push_back(std::move(entry));

    for (const auto& recording : recordings) {
        const int recordMode = ports.settings.Read(settings::kRecordMode);
        const auto now = ports.localTime.HourMinuteAt(ports.clock.NowSeconds());
        // Outside programs' results are not looked at: a failed launch yields no clip.
        ports.launcher.LaunchBatch(
            ClipCommands(ports.settings.FileOf(settings::kFfmpegProgram), recording.path, marks, recordMode, now));
    }
    // Counts matching recordings, whether or not their cuts succeed; zero means that no name held
    // the stamp.
    return static_cast<int>(recordings.size());
}

void DeleteLeftoverRecordings(const settings::SettingsFiles& settings, ports::FileSystem& files,
                              const ports::SystemInfo& system, const ports::ProcessLauncher& jobs) {
    // The name is tested first, so clips, whose names have lost "-tmp", are passed over without
    // asking about their use.
    for (const auto& recording : RecordingsIn(SaveFolder(settings, system), files))
        if (IsFullRecordingName(text::Utf8Of(recording.path.filename())) && !files.IsBeingWritten(recording.path) &&
            !jobs.IsInUse(recording.path))
            files.RemoveFile(recording.path);
}

}  // namespace recording
