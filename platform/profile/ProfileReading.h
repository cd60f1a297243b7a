#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What a reader of a profile gets from a value as found (nothing when the file, section or key
// is missing), whatever holds the values.
namespace profile {

int IntAsRead(const std::optional<std::string>& value, int defaultValue);
std::u16string TextAsRead(const std::optional<std::string>& value, std::u16string_view defaultValue,
                          std::size_t bufferUnits);

}  // namespace profile
