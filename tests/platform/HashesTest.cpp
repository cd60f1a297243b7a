/*
 * Compares HMAC-SHA256 results with known digests. Each digest is turned into lower-case hex, so a
 * mismatch prints in the same form as the expected text.
 */
#include "platform/win32/Hashes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Hex(const platform_win32::Digest& digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    // The high half of the byte goes first: 0x0b becomes "0b", with its leading zero kept.
    for (auto byte : digest) (hex += digits[byte >> 4]) += digits[byte & 15];
    return hex;
}

// The published HMAC-SHA256 cases of RFC 4231 (1, 2 and 6: a short key, a text key, a key
// longer than the block).
TEST(Hashes, HmacSha256GivesThePublishedDigests) {
    const struct {
        std::vector<std::uint8_t> key;
        std::string data;
        const char* digest;
    } cases[] = {
        {std::vector<std::uint8_t>(20, 0x0b), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {{'J', 'e', 'f', 'e'}, "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::vector<std::uint8_t>(131, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const auto& c : cases) {
        // The text is viewed as bytes in place, without its terminating zero, since size() does
        // not count it.
        const auto digest = platform_win32::HmacSha256(
            c.key, std::span(reinterpret_cast<const std::uint8_t*>(c.data.data()), c.data.size()));
        // Stops here on an empty result, which the next line would dereference.
        ASSERT_TRUE(digest) << c.data;
        EXPECT_EQ(Hex(*digest), c.digest) << c.data;
    }
}

}  // namespace
