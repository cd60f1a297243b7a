#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The desktop's wire format (docs/desktop-protocol.md): one fixed frame per request and per
// reply, and one small text record per window in the runtime folder. Both come from other
// processes, so decoding checks everything and never trusts a length.
namespace desktop_wire {

inline constexpr std::size_t kFrameSize = 48;
inline constexpr std::uint16_t kVersion = 1;

enum class FrameKind : std::uint16_t { Send = 1, Reply = 2 };

struct Frame {
    FrameKind kind = FrameKind::Send;
    std::uint64_t window = 0;
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::uint64_t lParam = 0;
    std::int64_t result = 0;
};

std::array<std::uint8_t, kFrameSize> EncodeFrame(const Frame& frame);
// Nothing unless the bytes are exactly one well-formed frame of this version.
std::optional<Frame> DecodeFrame(std::span<const std::uint8_t> bytes);

// What the runtime folder says about one window. Class and title are UTF-8 without CR or LF.
struct WindowRecord {
    std::uint64_t order = 0;  // registration time in nanoseconds; the earliest wins a search
    std::string className;
    std::string title;
};

inline constexpr std::size_t kMaxRecordSize = 16384;

// Empty when a name holds CR or LF or the record would be too large.
std::string EncodeRecord(const WindowRecord& record);
std::optional<WindowRecord> DecodeRecord(std::string_view text);

// Window ids as they appear in file names: 16 lower-case hexadecimal digits.
std::string WindowName(std::uint64_t window);
std::optional<std::uint64_t> WindowFromName(std::string_view name);

}  // namespace desktop_wire
