#pragma once
#include "OutputHold.h"

namespace recorder {

// Under an exclusive lock (flock), which the main program's clean-up respects; a link in the
// file's place is not followed.
std::unique_ptr<OutputHold> HoldOutput(const std::filesystem::path& file, bool& created);

}  // namespace recorder
