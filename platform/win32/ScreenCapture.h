#pragma once

namespace platform_win32 {

// Whether the screen's picture can be copied, as a screen grabber does (not on a desktop
// without a display, such as wine's null driver).
bool ScreenCanBeCaptured();

}  // namespace platform_win32
