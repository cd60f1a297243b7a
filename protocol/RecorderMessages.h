#pragma once
#include <cstdint>

// The window messages between the main program and the recorder, by their fixed numbers, and
// the windows that carry them (docs/desktop-protocol.md).
namespace protocol {

inline constexpr std::uint32_t WM_RECORDER_SETTINGS_CHANGED = 1322;  // to the recorder
inline constexpr std::uint32_t WM_RECORDER_START = 1323;             // to the recorder
inline constexpr std::uint32_t WM_RECORDER_STARTED = 1324;           // to the main window
inline constexpr std::uint32_t WM_RECORDER_SHUTDOWN = 1325;          // to the recorder
inline constexpr std::uint32_t WM_RECORDER_FINISHED = 1326;          // to the main window, wParam = stamp digits
inline constexpr std::uint32_t WM_RECORDER_MARK = 1327;              // to the main window
inline constexpr std::uint32_t WM_RECORDER_STOP = 1328;              // to the recorder

inline constexpr char16_t kRecorderWindowClass[] = u"OBSWindowClass";
inline constexpr char16_t kRecorderTitle[] = u"KestroSr";
inline constexpr char16_t kMainWindowTitle[] = u"Vomicam";

}  // namespace protocol
