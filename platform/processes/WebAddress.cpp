/*
 * Accepts a target by its scheme, in either letter case, and then by a scan of its bytes.
 */
#include "WebAddress.h"

namespace processes {

bool IsWebAddress(std::string_view target) {
    auto startsWith = [&](std::string_view scheme) {
        if (target.size() <= scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            char c = target[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != scheme[i]) return false;
        }
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and fall under the
    // blank test.
    for (unsigned char c : target)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace processes
