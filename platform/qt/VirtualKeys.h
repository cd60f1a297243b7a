#pragma once
#include <Qt>

#include <optional>

namespace ui {

struct KeyDown {
    unsigned message;      // WM_KEYDOWN, or WM_SYSKEYDOWN for Alt combinations and F10
    unsigned virtualKey;   // Windows' virtual-key code
};

// The virtual-key code of a key press, whatever the keyboard layout: Latin letters, digits and
// named keys give their own code; keypad digits and operators keep theirs; every other key (a
// non-Latin or accented letter, a dead key, a symbol) gives the code of its place on a US
// keyboard, read from its X keycode. Without a keycode (the offscreen platform has none),
// symbols give the code of the US key that carries them. Empty for keys that have no code.
std::optional<KeyDown> KeyDownOf(int qtKey, Qt::KeyboardModifiers modifiers, unsigned keycode);

}  // namespace ui
