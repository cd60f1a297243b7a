#pragma once
#include <filesystem>
#include <memory>

#include "ProfileText.h"

// The values of a profile file as last parsed, reused only while the file is exactly the one
// parsed: the same volume and file index (held open meanwhile where the platform lets a held file
// be replaced, so the number cannot pass to a newer file), the same size and the same
// modification time. Every write replaces
// the file by a new one, so the next read of any process sees it. Safe from any thread.
namespace profile {

// Nothing when the file cannot be read.
std::shared_ptr<const ProfileValues> CurrentValues(const std::filesystem::path& file);

}  // namespace profile
