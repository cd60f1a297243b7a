#pragma once
#include <cstdint>

#include "protocol/RecorderMessages.h"

// The recorder's own messages, beside those it shares with the program
// (docs/desktop-protocol.md).
namespace recorder {

// The system close: the recorder ends as on a shutdown signal, completing a running recording
// first.
inline constexpr std::uint32_t WM_CLOSE = 0x0010;

// Ours, for scripts and tests: as if the start hotkey had been pressed.
inline constexpr std::uint32_t KESTROSR_PRESS_HOTKEY = 1536;
// Ours, the user's actions in the studio: wParam the scene's index; answered 1, or 0 for none.
inline constexpr std::uint32_t KESTROSR_SWITCH_SCENE = 1537;
// wParam the source (0 desktop audio, 1 microphone), lParam the level in thousandths.
inline constexpr std::uint32_t KESTROSR_SET_VOLUME = 1538;
// wParam the source.
inline constexpr std::uint32_t KESTROSR_TOGGLE_MUTE = 1539;
// The plug-ins are unloaded and loaded again (after their configuration changed elsewhere).
inline constexpr std::uint32_t KESTROSR_RELOAD_PLUGINS = 1540;
// wParam the source; answered with the level that reaches the recording in thousandths (0
// while muted), or -1 for no such source.
inline constexpr std::uint32_t KESTROSR_GET_VOLUME = 1541;

}  // namespace recorder
