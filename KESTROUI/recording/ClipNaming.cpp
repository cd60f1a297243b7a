/*
 * Builds the file names and time strings for clip cutting by plain text work, without touching the
 * disk. A clip's name joins the hour-minute prefix, the number and the base that ClipBaseOf leaves
 * of the recording's name; the picture's name is then derived from the clip's.
 */
#include "ClipNaming.h"

namespace recording {
namespace {

// Makes one pass and does not rescan joined text: removing "-tmp" from "-t-tmpmp" leaves "-tmp".
// The searched text must not be empty, or the position would never advance.
std::string RemoveAll(std::string text, std::string_view what) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(what, from)) != std::string::npos; from = at + what.size())
        out.append(text, from, at - from);
    out.append(text, from);
    return out;
}

}  // namespace

bool IsFullRecordingName(std::string_view fileName) { return fileName.find("-tmp") != std::string_view::npos; }

std::string ClipBaseOf(std::string_view recordingFileName) {
    return RemoveAll(RemoveAll(std::string(recordingFileName), "-tmp"), ".mp4");
}

std::string HourMinutePrefix(const std::optional<ports::HourMinute>& time) {
    return time ? std::to_string(time->hour) + std::to_string(time->minute) : "-1-1";
}

std::string ClipFileName(std::string_view hourMinute, int number, std::string_view base) {
    std::string name(hourMinute);
    name += '-';
    // The two digits hold for 0 to 99 only: 7 gives "07".
    name += static_cast<char>('0' + number / 10);
    name += static_cast<char>('0' + number % 10);
    name += '-';
    name += base;
    name += ".mp4";
    return name;
}

std::string PictureFileName(std::string_view clipFileName) {
    std::string name(clipFileName);
    const auto at = name.rfind(".mp4");
    if (at != std::string::npos) name.replace(at, 4, ".JPG");
    return name;
}

std::string SeekPosition(std::int64_t seconds) {
    return std::to_string(seconds / 3600 % 24) + ":" + std::to_string(seconds / 60 % 60) + ":" +
           std::to_string(seconds % 60);
}

}  // namespace recording
