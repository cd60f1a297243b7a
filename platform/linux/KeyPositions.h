#pragma once
#include <optional>
#include <vector>

// A key whose character names no key code of its own (a Cyrillic or Greek letter, an accented
// letter, a dead key, a symbol) is known by where it sits: it gets the code of the key at that
// place on a US keyboard, as the system the codes come from does for the keys between the
// letters. Positions are X keycodes (the kernel's key codes plus 8), which the toolkit's key
// events and the raw input events both carry.
namespace platform_linux {

// Nothing for positions outside the typing block, whose keys always name themselves.
std::optional<unsigned> VirtualKeyAtPosition(unsigned keycode);
std::vector<unsigned> PositionsOfVirtualKey(unsigned code);

}  // namespace platform_linux
