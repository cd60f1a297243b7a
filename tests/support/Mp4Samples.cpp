/*
 * Loads the whole file and walks down its nested boxes, from moov through trak, mdia, minf and
 * stbl to stsz, where the sample count stands. The views that Box returns point into the loaded
 * content and are valid only as long as it lives.
 */
#include "Mp4Samples.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

std::uint32_t Big32(std::string_view bytes, std::size_t at) {
    // The cast to unsigned char keeps a byte such as 0x80 from being widened as a negative number.
    // The caller makes sure that four bytes are there.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// The body of the first box of that type among the boxes in bytes; nothing when there is none.
std::optional<std::string_view> Box(std::string_view bytes, std::string_view type) {
    std::size_t at = 0;
    while (at + 8 <= bytes.size()) {
        const std::size_t size = Big32(bytes, at);
        // The size includes the 8 header bytes, so a smaller one ends the search; a size of 0
        // would otherwise keep the loop in place forever.
        if (size < 8 || at + size > bytes.size()) return std::nullopt;
        if (bytes.substr(at + 4, 4) == type) return bytes.substr(at + 8, size - 8);
        at += size;
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> Mp4VideoFrames(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), {});
    const auto movie = Box(content, "moov");
    if (!movie) return std::nullopt;
    std::string_view tracks = *movie;
    // Every track in turn: the video one has a handler of type "vide".
    while (const auto track = Box(tracks, "trak")) {
        // Drops everything up to the end of this track: with its header at 100 and a size of 50,
        // the body starts at 108 and is 42 long, so 150 bytes go.
        tracks.remove_prefix(static_cast<std::size_t>(track->data() - tracks.data()) + track->size());
        const auto media = Box(*track, "mdia");
        const auto handler = media ? Box(*media, "hdlr") : std::nullopt;
        if (!handler || handler->size() < 12 || handler->substr(8, 4) != "vide") continue;
        const auto information = Box(*media, "minf");
        const auto table = information ? Box(*information, "stbl") : std::nullopt;
        const auto sizes = table ? Box(*table, "stsz") : std::nullopt;
        // The count follows 4 bytes of version and flags and 4 bytes of common sample size.
        if (!sizes || sizes->size() < 12) return std::nullopt;
        return static_cast<int>(Big32(*sizes, 8));
    }
    return std::nullopt;
}
