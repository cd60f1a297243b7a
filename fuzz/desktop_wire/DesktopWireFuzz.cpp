// The desktop's decoders read what any process of this user may write: frames from a socket
// and window records from the runtime folder. Whatever decodes must survive a round trip.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "platform/linux/DesktopWire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto frame = desktop_wire::DecodeFrame(bytes)) {
        const auto again = desktop_wire::EncodeFrame(*frame);
        if (!std::equal(again.begin(), again.end(), bytes.begin())) std::abort();
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto record = desktop_wire::DecodeRecord(text)) {
        const auto again = desktop_wire::DecodeRecord(desktop_wire::EncodeRecord(*record));
        if (!again || again->order != record->order || again->className != record->className ||
            again->title != record->title)
            std::abort();
    }
    if (size >= 16) {
        if (const auto window = desktop_wire::WindowFromName(text.substr(0, 16)))
            if (desktop_wire::WindowName(*window) != text.substr(0, 16)) std::abort();
    }
    return 0;
}
