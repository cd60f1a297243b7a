#pragma once
#include <cstdint>
#include <vector>

#include "platform/dialogs/DialogTemplate.h"

namespace ui {

// The template as Windows reads it (DLGTEMPLATEEX and its items, DWORD-aligned): hidden, in
// "MS Shell Dlg" 8, each item of its kind's window class with the style that kind has.
std::vector<std::uint16_t> InMemoryTemplate(const DialogTemplate& dialog);

}  // namespace ui
