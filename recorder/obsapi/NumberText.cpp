/*
 * Turns floats and ints into text and back with std::to_chars and std::from_chars. Both parsers go
 * through one template, and ParseFloat adds its own check for finite values.
 */
#include "recorder/obsapi/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>

#include "recorder/obsapi/Trimmed.h"

namespace obs_host {

namespace {

template <typename T>
std::optional<T> ParseWhole(std::string_view text) {
    text = Trimmed(text);
    // std::from_chars takes a leading minus but no plus, so "+5" has to lose its sign here to read
    // as 5.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check makes the match a whole one: for "12px" parsing stops at the p and the result
    // is nothing, not 12. A number out of T's range fails through the error code.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string FloatText(float value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string IntText(int value) {
    std::array<char, 16> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::optional<float> ParseFloat(std::string_view text) {
    const auto value = ParseWhole<float>(text);
    // std::from_chars also reads "inf" and "nan", which are refused here.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::optional<int> ParseInt(std::string_view text) { return ParseWhole<int>(text); }

}  // namespace obs_host
