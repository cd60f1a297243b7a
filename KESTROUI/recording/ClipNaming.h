#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ports/LocalTime.h"

// The names of recordings, clips and pictures in the save folder. Names are the file names
// only: the folder above them may hold any text, also "-tmp" or a stamp.
namespace recording {

// A full recording written by the recorder carries "-tmp" in its file name.
bool IsFullRecordingName(std::string_view fileName);
// The recording's file name without every "-tmp" and every ".mp4" (case-sensitive).
std::string ClipBaseOf(std::string_view recordingFileName);
// "<HM>" of the moment of extraction: hour and minute as plain decimals written together
// (21:30 gives 2130, 9:05 gives 95); a time the system cannot give reads "-1-1".
std::string HourMinutePrefix(const std::optional<ports::HourMinute>& time);
// "<HM>-<NN>-<base>.mp4" for clip number 1..99.
std::string ClipFileName(std::string_view hourMinute, int number, std::string_view base);
// The clip's name with ".JPG" in place of its last ".mp4".
std::string PictureFileName(std::string_view clipFileName);
// A distance in seconds as "h:m:s" without leading zeros, the hour wrapping at 24 (65 gives 0:1:5).
std::string SeekPosition(std::int64_t seconds);

}  // namespace recording
