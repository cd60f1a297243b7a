#pragma once
#include <cstdint>
#include <string>

// The window messages between the main program and the recorder, by their fixed numbers.
namespace recording {

inline constexpr std::uint32_t WM_RECORDER_SETTINGS_CHANGED = 1322;  // to the recorder
inline constexpr std::uint32_t WM_RECORDER_START = 1323;             // to the recorder
inline constexpr std::uint32_t WM_RECORDER_STARTED = 1324;           // to the main window
inline constexpr std::uint32_t WM_RECORDER_SHUTDOWN = 1325;          // to the recorder
inline constexpr std::uint32_t WM_RECORDER_FINISHED = 1326;          // to the main window, wParam = stamp digits
inline constexpr std::uint32_t WM_RECORDER_MARK = 1327;              // to the main window
inline constexpr std::uint32_t WM_RECORDER_STOP = 1328;              // to the recorder

inline constexpr char16_t kRecorderWindowClass[] = u"OBSWindowClass";
inline constexpr char16_t kMainWindowTitle[] = u"Vomicam";

// The recording stamp "f1-f2-f3-f4-f5" of WM_RECORDER_FINISHED's wParam, read as a signed
// 32-bit number as Windows does: 1214093015 gives "12-14-09-30-15". A value of
// 2^31 or more reads as negative and gives a stamp that names no recording.
std::u16string RecordingStampOf(std::uint64_t wParam);

}  // namespace recording
