#include "RecordingStamp.h"

#include <cstdio>

namespace recording {

std::u16string RecordingStampOf(std::uint64_t wParam) {
    const auto w = static_cast<std::int32_t>(static_cast<std::uint32_t>(wParam));
    // Each field printed as unsigned, so a negative stamp yields digits no recorder writes.
    const auto field = [](std::int32_t value) { return static_cast<unsigned>(value); };
    char text[64];
    std::snprintf(text, sizeof text, "%02u-%02u-%02u-%02u-%02u", field(w / 100000000), field((w / 1000000) % 100),
                  field((w / 10000) % 100), field((w / 100) % 100), field(w % 100));
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

}  // namespace recording
