#pragma once
#include <string>

namespace recorder {

// A name for a virtual-key code in messages: the storable keys' own names, otherwise the
// display name.
std::string NameOfVirtualKey(int code);

}  // namespace recorder
