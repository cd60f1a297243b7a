/*
 * Round-trips the three wire forms of the desktop protocol and feeds their decoders damaged input.
 * A message travels as a binary frame of fixed size, a window is described by a text record of
 * four lines, and a window's number becomes a name of 16 hex digits. Refusal is a value and not an
 * exception: the decoders give an empty optional and EncodeRecord an empty string.
 */
#include <gtest/gtest.h>

#include "platform/linux/DesktopWire.h"

using namespace desktop_wire;

namespace {

std::vector<std::uint8_t> Bytes(const Frame& frame) {
    const auto encoded = EncodeFrame(frame);
    return {encoded.begin(), encoded.end()};
}

}  // namespace

TEST(DesktopWire, FrameRoundTripKeepsFullWidthParameters) {
    // The upper halves are set on purpose: a window number narrowed to 32 bits would lose
    // 0xfedcba98, and -7 fails if the result loses its sign.
    const Frame frame{FrameKind::Reply, 0xfedcba9876543210u, 1326, 0xffffffff80000000u, 1, -7};
    const auto decoded = DecodeFrame(Bytes(frame));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->kind, FrameKind::Reply);
    EXPECT_EQ(decoded->window, frame.window);
    EXPECT_EQ(decoded->message, 1326u);
    EXPECT_EQ(decoded->wParam, frame.wParam);
    EXPECT_EQ(decoded->lParam, 1u);
    EXPECT_EQ(decoded->result, -7);
}

TEST(DesktopWire, MalformedFramesAreRefused) {
    const auto good = Bytes({FrameKind::Send, 1, 1323, 0, 0, 0});
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
    };
    // Each case spoils one byte of a frame that is otherwise valid, so the refusal has to come
    // from that field.
    for (const Case& c : {Case{"magic", 0, 'X'}, Case{"version", 4, 2}, Case{"kind zero", 6, 0},
                          Case{"kind three", 6, 3}, Case{"reserved", 20, 1}}) {
        auto bad = good;
        bad[c.offset] = c.value;
        EXPECT_FALSE(DecodeFrame(bad)) << c.what;
    }
    EXPECT_FALSE(DecodeFrame(std::span(good).first(47))) << "short";
    auto longer = good;
    longer.push_back(0);
    EXPECT_FALSE(DecodeFrame(longer)) << "long";
}

TEST(DesktopWire, RecordRoundTripAndRefusals) {
    const WindowRecord record{42, "OBSWindowClass", "League of Legends (TM) Client 中文"};
    const auto text = EncodeRecord(record);
    const auto decoded = DecodeRecord(text);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->order, 42u);
    EXPECT_EQ(decoded->className, record.className);
    EXPECT_EQ(decoded->title, record.title);

    // A line break inside a name would start a new record line, so encoding refuses it rather than
    // escaping it.
    EXPECT_EQ(EncodeRecord({1, "a\nb", "t"}), "");
    EXPECT_EQ(EncodeRecord({1, "a", "t\r"}), "");
    EXPECT_EQ(EncodeRecord({1, "a", std::string(kMaxRecordSize, 'x')}), "");
    // The order of the lines, their number and the final line break are fixed;
    // 99999999999999999999 does not fit 64 bits.
    for (const char* bad : {"", "vomicam-window 2\norder 1\nclass a\ntitle b\n",
                            "vomicam-window 1\norder x\nclass a\ntitle b\n",
                            "vomicam-window 1\norder 1\nclass a\ntitle b",
                            "vomicam-window 1\norder 1\nclass a\ntitle b\nextra\n",
                            "vomicam-window 1\norder 1\ntitle b\nclass a\n",
                            "vomicam-window 1\norder 99999999999999999999\nclass a\ntitle b\n"})
        EXPECT_FALSE(DecodeRecord(bad)) << bad;
}

TEST(DesktopWire, WindowNames) {
    EXPECT_EQ(WindowName(0x1234), "0000000000001234");
    EXPECT_EQ(WindowFromName("00000000000abcde"), 0xabcdeu);
    for (const char* bad : {"", "0000000000001234.", "000000000000123G", "000000000000ABCD"})
        EXPECT_FALSE(WindowFromName(bad)) << bad;
}
