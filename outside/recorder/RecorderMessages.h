#pragma once
#include <cstdint>

// The window messages between the main program and this recorder (docs/desktop-protocol.md).
namespace recorder {

inline constexpr char16_t kRecorderClass[] = u"OBSWindowClass";
inline constexpr char16_t kRecorderTitle[] = u"KestroSr";
inline constexpr char16_t kMainWindowTitle[] = u"Vomicam";

inline constexpr std::uint32_t WM_RECORDER_SETTINGS_CHANGED = 1322;
inline constexpr std::uint32_t WM_RECORDER_START = 1323;
inline constexpr std::uint32_t WM_RECORDER_STARTED = 1324;
inline constexpr std::uint32_t WM_RECORDER_SHUTDOWN = 1325;
inline constexpr std::uint32_t WM_RECORDER_FINISHED = 1326;
inline constexpr std::uint32_t WM_RECORDER_MARK = 1327;
inline constexpr std::uint32_t WM_RECORDER_STOP = 1328;
// Ours, for scripts and tests: as if the start hotkey had been pressed.
inline constexpr std::uint32_t KESTROSR_PRESS_HOTKEY = 1536;

}  // namespace recorder
