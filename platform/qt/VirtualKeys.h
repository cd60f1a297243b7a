#pragma once
#include <Qt>

#include <optional>

namespace qtui {

struct KeyDown {
    unsigned message;      // WM_KEYDOWN, or WM_SYSKEYDOWN for Alt combinations and F10
    unsigned virtualKey;   // the replaced system's virtual-key code
};

// Derives the virtual-key code from Qt's key and modifiers only, since native scan codes are
// absent under the offscreen platform. Keypad digits and operators keep their own codes;
// shifted symbols map to the key that carries them on a US layout. Empty for keys that have
// no virtual-key code.
std::optional<KeyDown> KeyDownOf(int qtKey, Qt::KeyboardModifiers modifiers);

}  // namespace qtui
