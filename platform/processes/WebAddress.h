#pragma once
#include <string_view>

namespace processes {

// An http or https address without blanks or control characters: the only addresses the
// shell's "open" is given.
bool IsWebAddress(std::string_view target);

}  // namespace processes
