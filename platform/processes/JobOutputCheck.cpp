/*
 * Judges what an ended job left at its output path and deletes what does not pass. A name ending
 * as a picture sends the bytes through the JPEG marker walk, and the frame size found there is
 * compared with the one parsed from the job's arguments; other names go by the exit status alone.
 * RemoveLinkAt works on the name itself and leaves everything but a link alone.
 */
#include "JobOutputCheck.h"

#include "platform/profile/Utf8Path.h"

#include <charconv>
#include <fstream>
#include <iterator>

namespace processes {
namespace {

// The end pointer must reach the end of the text, so "408px" is refused rather than read as 408;
// zero, negative and overflowing numbers are refused too.
std::optional<int> Number(std::string_view text) {
    int value = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

unsigned Byte(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

// C4, C8 and CC lie inside the range of frame headers but mark other segments, so reading a size
// from them would give nonsense.
bool IsFrameHeader(unsigned marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

}  // namespace

std::optional<PictureSize> RequestedSize(const std::vector<std::string>& argv) {
    // Starts past the program's name and stops one short of the end, so a value always follows the
    // "-s" that is found. The first "-s" decides, even when its value is malformed.
    for (std::size_t i = 1; i + 1 < argv.size(); ++i) {
        if (argv[i] != "-s") continue;
        const std::string_view size = argv[i + 1];
        const auto split = size.find_first_of("*x");
        if (split == std::string_view::npos) return std::nullopt;
        const auto width = Number(size.substr(0, split));
        const auto height = Number(size.substr(split + 1));
        if (!width || !height) return std::nullopt;
        return PictureSize{*width, *height};
    }
    return std::nullopt;
}

std::optional<PictureSize> WholeJpegSize(std::string_view bytes) {
    const std::size_t size = bytes.size();
    if (size < 4 || Byte(bytes, 0) != 0xFF || Byte(bytes, 1) != 0xD8 || Byte(bytes, size - 2) != 0xFF ||
        Byte(bytes, size - 1) != 0xD9)
        return std::nullopt;
    for (std::size_t at = 2; at + 4 <= size;) {
        if (Byte(bytes, at) != 0xFF) return std::nullopt;
        const unsigned marker = Byte(bytes, at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // the scan came before any frame header
        const std::size_t length = Byte(bytes, at + 2) << 8 | Byte(bytes, at + 3);
        // The length counts its own two bytes, so less than 2 is impossible; the second test keeps
        // the whole segment inside the bytes.
        if (length < 2 || at + 2 + length > size) return std::nullopt;
        if (IsFrameHeader(marker)) {
            // With length at least 7 and the segment inside the bytes, the reads up to at + 8
            // below stay in range.
            if (length < 7) return std::nullopt;
            // Height is stored before width, high byte first: 01 98 02 80 gives height 408 and
            // width 640.
            return PictureSize{static_cast<int>(Byte(bytes, at + 7) << 8 | Byte(bytes, at + 8)),
                               static_cast<int>(Byte(bytes, at + 5) << 8 | Byte(bytes, at + 6))};
        }
        // The marker's two bytes are not in the length: a segment of length 16 at offset 2 puts
        // the next marker at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

bool IsPictureOutput(const std::filesystem::path& output) {
    std::string extension = text::Utf8Of(output.extension());
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension == ".jpg" || extension == ".jpeg";
}

void KeepOnlyWholeOutput(const std::filesystem::path& output, const std::vector<std::string>& argv, bool exitedZero) {
    if (output.empty()) return;
    std::error_code error;
    // symlink_status does not follow links, so a link, a folder or a missing file ends here and
    // nothing is removed.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(output, error))) return;
    bool whole = exitedZero;
    if (IsPictureOutput(output)) {
        std::ifstream file(output, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), {});
        const auto size = WholeJpegSize(bytes);
        const auto asked = RequestedSize(argv);
        // Replaces the exit status altogether for a picture; without a parsed size to compare, a
        // whole JPEG of any size stays.
        whole = size && (!asked || *size == *asked);
    }
    if (!whole) std::filesystem::remove(output, error);
}

void RemoveLinkAt(const std::filesystem::path& output) {
    std::error_code error;
    if (!output.empty() && std::filesystem::is_symlink(std::filesystem::symlink_status(output, error)))
        std::filesystem::remove(output, error);
}

}  // namespace processes
