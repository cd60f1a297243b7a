/*
 * Turns frames and window records into bytes and back, and window ids into file names and back.
 * Frames have fixed offsets and little-endian numbers, written by Put and read by Get; records are
 * a header and three "key value" lines in fixed order, taken one by one with TakeLine. Each
 * decoder returns nothing at the first deviation, so a caller never sees a half-filled result. The
 * functions share no state, and encoder and decoder must change together.
 */
#include "DesktopWire.h"

#include <charconv>
#include <cstring>

namespace desktop_wire {
namespace {

constexpr std::uint8_t kMagic[4] = {'V', 'M', 'D', 'W'};
constexpr std::string_view kRecordHeader = "vomicam-window 1\n";

// Lowest byte first, whatever the host's order: 0x0102 in 2 bytes is written as 02 01.
void Put(std::uint8_t* at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t Get(const std::uint8_t* at, int bytes) {
    std::uint64_t value = 0;
    // Widened before the shift, because shifting an int by 32 or more is undefined.
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    return value;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// "key value\n" at the front of text; the value, and text moved past the line.
std::optional<std::string_view> TakeLine(std::string_view& text, std::string_view key) {
    const auto end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    // The length is checked first, so line[key.size()] exists. An empty value passes as long as
    // the blank after the key is there.
    if (line.size() < key.size() + 1 || line.substr(0, key.size()) != key || line[key.size()] != ' ')
        return std::nullopt;
    line.remove_prefix(key.size() + 1);
    if (line.find('\r') != std::string_view::npos) return std::nullopt;
    return line;
}

}  // namespace

std::array<std::uint8_t, kFrameSize> EncodeFrame(const Frame& frame) {
    // Zeroed, so the unused bytes 20 to 23 are 0, as DecodeFrame demands.
    std::array<std::uint8_t, kFrameSize> bytes{};
    std::memcpy(bytes.data(), kMagic, 4);
    Put(bytes.data() + 4, kVersion, 2);
    Put(bytes.data() + 6, static_cast<std::uint16_t>(frame.kind), 2);
    Put(bytes.data() + 8, frame.window, 8);
    Put(bytes.data() + 16, frame.message, 4);
    Put(bytes.data() + 24, frame.wParam, 8);
    Put(bytes.data() + 32, frame.lParam, 8);
    Put(bytes.data() + 40, static_cast<std::uint64_t>(frame.result), 8);
    return bytes;
}

std::optional<Frame> DecodeFrame(std::span<const std::uint8_t> bytes) {
    // The size comes first: the fixed offsets read below rely on it.
    if (bytes.size() != kFrameSize || std::memcmp(bytes.data(), kMagic, 4) != 0) return std::nullopt;
    if (Get(bytes.data() + 4, 2) != kVersion || Get(bytes.data() + 20, 4) != 0) return std::nullopt;
    const auto kind = Get(bytes.data() + 6, 2);
    // Checked as a number before the cast, so a Frame holds no kind outside the enum.
    if (kind != static_cast<std::uint16_t>(FrameKind::Send) && kind != static_cast<std::uint16_t>(FrameKind::Reply))
        return std::nullopt;
    Frame frame;
    frame.kind = static_cast<FrameKind>(kind);
    frame.window = Get(bytes.data() + 8, 8);
    frame.message = static_cast<std::uint32_t>(Get(bytes.data() + 16, 4));
    frame.wParam = Get(bytes.data() + 24, 8);
    frame.lParam = Get(bytes.data() + 32, 8);
    frame.result = static_cast<std::int64_t>(Get(bytes.data() + 40, 8));
    return frame;
}

std::string EncodeRecord(const WindowRecord& record) {
    // A line break inside a name would add a line that the reader takes for another field.
    if (HasLineBreak(record.className) || HasLineBreak(record.title)) return {};
    std::string text(kRecordHeader);
    text += "order " + std::to_string(record.order) + "\n";
    text += "class " + record.className + "\n";
    text += "title " + record.title + "\n";
    return text.size() > kMaxRecordSize ? std::string() : text;
}

std::optional<WindowRecord> DecodeRecord(std::string_view text) {
    if (text.size() > kMaxRecordSize || text.substr(0, kRecordHeader.size()) != kRecordHeader) return std::nullopt;
    text.remove_prefix(kRecordHeader.size());
    WindowRecord record;
    const auto order = TakeLine(text, "order");
    if (!order || order->empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(order->data(), order->data() + order->size(), record.order);
    // The whole value must be digits: "12x" stops early and is refused, and a number beyond 64
    // bits sets error.
    if (error != std::errc() || end != order->data() + order->size()) return std::nullopt;
    const auto className = TakeLine(text, "class");
    const auto title = className ? TakeLine(text, "title") : std::nullopt;
    // Bytes after the title line make the record invalid too.
    if (!title || !text.empty()) return std::nullopt;
    record.className = std::string(*className);
    record.title = std::string(*title);
    return record;
}

std::string WindowName(std::uint64_t window) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name(16, '0');
    // Fills from the right, four bits a digit: 0x1f gives fourteen zeros and then "1f".
    for (int i = 15; i >= 0; --i, window >>= 4) name[static_cast<std::size_t>(i)] = kDigits[window & 15];
    return name;
}

std::optional<std::uint64_t> WindowFromName(std::string_view name) {
    if (name.size() != 16) return std::nullopt;
    std::uint64_t window = 0;
    for (char c : name) {
        // Upper case is refused, so each id has exactly one name. Sixteen digits of four bits fill
        // the 64 bits without overflow.
        int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (digit < 0) return std::nullopt;
        window = (window << 4) | static_cast<std::uint64_t>(digit);
    }
    return window;
}

}  // namespace desktop_wire
