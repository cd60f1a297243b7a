#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Window.h"

// What the Windows tests do to and ask of windows beyond the dialog layer: input as the system
// delivers it, the message loop, window facts. Linked by test programs only.
namespace ui::probes {

// Posts a key press (down and up) to a window, as the keyboard sends it to the focus window.
void PostKey(WindowHandle window, unsigned virtualKey);
// A key or mouse button (a virtual-key code: 1, 2, 4, 5 and 6 are the buttons) pressed and
// released through the system's input (SendInput), as the keyboard or mouse does it: it goes to
// whatever window has the focus, and to every program that observes the input. False when the
// system took none of it.
bool InputPress(unsigned virtualKey);
// A left click at a point of the window's client area, posted as the mouse sends it.
void PostClick(WindowHandle window, int x, int y);
// A button's click, as the user's (BM_CLICK); returns once the click has been handled.
void ClickButton(WindowHandle button);
// The same, posted: for another program's button whose click opens a modal dialog, which would
// hold a sent click until the dialog closes.
void PostButtonClick(WindowHandle button);
// Runs the thread's message loop (as a modal loop does) until done holds or the time-out passes;
// true when done held.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
// Runs work once the thread's message loop runs (a dialog's modal loop, say), after a while.
void RunSoon(std::function<void()> work, std::chrono::milliseconds after = std::chrono::milliseconds(1));
// Sends a message and answers its result.
std::intptr_t Send(WindowHandle window, unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

std::u16string ClassOf(WindowHandle window);
std::u16string TitleOf(WindowHandle window);
bool IsVisible(WindowHandle window);
bool IsEnabled(WindowHandle window);
bool HasStyle(WindowHandle window, std::uint32_t style);
bool HasExtendedStyle(WindowHandle window, std::uint32_t style);
WindowHandle OwnerOf(WindowHandle window);
// The window's place in its parent's client area (or on the screen for a top-level window).
ui::Rect PlaceOf(WindowHandle window);
// The window's client area as it paints itself (WM_PRINTCLIENT) over what canvas holds (what
// the screen showed before, of the same size; black when empty), as 0xRRGGBB pixels row by row.
std::vector<std::uint32_t> PaintedPixels(WindowHandle window, const std::vector<std::uint32_t>& canvas = {});
// A dialog's control by its id (also of another program's dialog), or nullptr.
WindowHandle ItemOf(WindowHandle dialog, int id);
// The top-level window of this thread with that title, or nullptr.
WindowHandle FindThreadWindow(const std::u16string& title);
// Posts WM_CLOSE, as another program closes a window.
void PostClose(WindowHandle window);
// A progress bar's position.
int ProgressOf(WindowHandle bar);

}  // namespace ui::probes
