#pragma once
#include <cstdint>
#include <string>

namespace recording {

// The recording stamp "f1-f2-f3-f4-f5" of WM_RECORDER_FINISHED's wParam, read as a signed
// 32-bit number as Windows does: 1214093015 gives "12-14-09-30-15". A value of
// 2^31 or more reads as negative and gives a stamp that names no recording.
std::u16string RecordingStampOf(std::uint64_t wParam);

}  // namespace recording
