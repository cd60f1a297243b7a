#pragma once

// Presses and releases a key on the X11 display named by DISPLAY, as a user would (XTest);
// false when there is no display.
bool PressKeyOnDisplay(unsigned long keysym);
