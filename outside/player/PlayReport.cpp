/*
 * Ties clips to their recording by file name and turns the marks of one game into the frame
 * numbers its clips should show. RecordingBase yields the base that IsClipOf then looks for in a
 * clip's name. ReckonMoments fills the report in place and needs the marks and the clips'
 * firstFrame set beforehand; Summary only formats what is there, so it comes last.
 */
#include "PlayReport.h"

#include <algorithm>
#include <iomanip>
#include <regex>
#include <sstream>

namespace player {

namespace {

constexpr int kFramesPerSecond = 30;
constexpr int kReplaySeconds = 26;   // a clip starts this long before its mark
constexpr int kPictureSeconds = 20;  // its picture this long after the clip's start

}  // namespace

std::string RecordingBase(const std::filesystem::path& recording) {
    std::string name = recording.filename().string();
    // Cuts wherever the text occurs, not just at the end: "game-tmp.mp4" becomes "game.mp4", then
    // "game".
    for (const std::string cut : {"-tmp", ".mp4"})
        for (auto at = name.find(cut); at != std::string::npos; at = name.find(cut)) name.erase(at, cut.size());
    return name;
}

bool IsClipOf(const std::string& fileName, const std::string& base) {
    // The base is escaped, so a dot in it matches only a dot. For base "game", "12-05-game.mp4"
    // fits, while "game.mp4" does not, which keeps the recording itself out.
    const std::regex clipName("[0-9]+-[0-9][0-9]-" +
                              std::regex_replace(base, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") + R"(\.mp4)");
    return std::regex_match(fileName, clipName);
}

void ReckonMoments(PlayReport& report) {
    // The requested second is the program's own; the first clip that starts after the
    // recording's beginning tells it, and every other clip must agree with it to the frame.
    for (std::size_t i = 0; i < report.clips.size() && i < report.marks.size(); ++i) {
        const auto& first = report.clips[i].firstFrame;
        // A clip starting at frame 0 may have been cut short by the recording's beginning, so it
        // cannot tell the second.
        if (first && *first > 0) {
            // Mark 1000 with first frame 420: 1000 - 26 - 420 / 30 = 960. Clips and marks pair by
            // index, so both need the same order.
            report.requestedAt = static_cast<long>(report.marks[i] - kReplaySeconds) - *first / kFramesPerSecond;
            break;
        }
    }
    for (std::size_t i = 0; i < report.clips.size() && i < report.marks.size(); ++i) {
        auto& entry = report.clips[i];
        // Continuing with 960, the start is 14, giving frames 420 and 1020. A mark less than 26 s
        // in is held at 0, as is the start when no second was found.
        const long start = report.requestedAt
                               ? std::max(0L, static_cast<long>(report.marks[i] - kReplaySeconds - *report.requestedAt))
                               : 0L;
        entry.expectedFirstFrame = start * kFramesPerSecond;
        entry.expectedPictureFrame = (start + kPictureSeconds) * kFramesPerSecond;
    }
}

std::string Summary(const PlayReport& report) {
    std::ostringstream out;
    const auto show = [](const auto& value) {
        std::ostringstream text;
        if (value) text << *value;
        else text << "?";
        return text.str();
    };
    out << "Recording: " << report.recording.filename().string() << "\n";
    out << "Marks (seconds of recording): ";
    for (std::size_t i = 0; i < report.marks.size(); ++i)
        out << (i ? ", " : "") << report.marks[i] - report.recordingSeenAt;
    out << "\n";
    if (report.requestedAt)
        out << "Recording requested at " << *report.requestedAt - report.recordingSeenAt
            << " s from when its file appeared\n";
    out << "Clips:\n";
    for (const auto& clip : report.clips) {
        out << "  " << clip.clip.filename().string() << ": " << show(clip.frames) << " frames, first frame "
            << show(clip.firstFrame) << " (mark asks " << clip.expectedFirstFrame << "); picture "
            << (clip.pictureSize ? std::to_string(clip.pictureSize->first) + "x" + std::to_string(clip.pictureSize->second)
                                 : std::string("?"))
            << " showing frame " << show(clip.pictureFrame) << " (asks " << clip.expectedPictureFrame << ")\n";
    }
    if (report.gameEndToLastClip)
        out << "From the game's end to the last clip: " << std::fixed << std::setprecision(1) << *report.gameEndToLastClip
            << " s\n";
    if (!report.failure.empty()) out << "Failed: " << report.failure << "\n";
    return out.str();
}

}  // namespace player
