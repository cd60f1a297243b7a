#pragma once
#include <optional>
#include <string>
#include <string_view>

// Numbers as stored text, the same whatever locale the process has set: a host whose locale
// writes a decimal comma must still read back the 0.5 it wrote.
namespace obs_host {

// Shortest text that reads back as exactly the same float ("0.5", "1", "0.30000001").
std::string FloatText(float value);
std::string IntText(int value);

// The whole text (blanks around it allowed) as a finite float or a 32-bit integer; nothing
// when it is anything else.
std::optional<float> ParseFloat(std::string_view text);
std::optional<int> ParseInt(std::string_view text);

}  // namespace obs_host
