/*
 * Holds the MD5 and Base64 code to known results. For MD5 the published vectors fix the digest of
 * a whole input, and the test in pieces then compares against that one-step form. The remaining
 * tests cover the order Update, Final, HexDigest and the Base64 padding.
 */
#include <gtest/gtest.h>

#include <string>

#include "KESTROUI/service/Base64.h"
#include "KESTROUI/service/Md5.h"

namespace {

TEST(Md5Test, MatchesTheRfc1321TestSuite) {
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The last two inputs, of 62 and 80 bytes, need a second block once the padding and the 8-byte
    // length are added.
    for (const auto& c : cases) EXPECT_EQ(CMd5(c.input).HexDigest(), c.digest) << c.input;
}

TEST(Md5Test, PiecesOfAnyLengthGiveTheDigestOfTheWhole) {
    // Lengths around the 56-byte padding edge and the 64-byte block.
    for (std::size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
        std::string input(length, '\0');
        for (std::size_t i = 0; i < length; ++i) input[i] = static_cast<char>(i * 7 + 3);
        for (std::size_t piece : {1u, 3u, 63u, 64u}) {
            CMd5 md5;
            // The last piece may be shorter: 65 bytes in pieces of 64 are passed as 64 and 1.
            for (std::size_t at = 0; at < length; at += piece) md5.Update(input.data() + at, std::min(piece, length - at));
            md5.Final();
            EXPECT_EQ(md5.HexDigest(), CMd5(input).HexDigest()) << length << " in pieces of " << piece;
        }
    }
}

TEST(Md5Test, HexDigestIsEmptyUntilFinalAndStableAfter) {
    CMd5 md5;
    md5.Update("abc", 3);
    EXPECT_EQ(md5.HexDigest(), "");
    md5.Final();
    EXPECT_EQ(md5.HexDigest(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5.HexDigest(), "900150983cd24fb0d6963f7d28e17f72");
    // Init drops the finished digest, so the object is back in the state before Final.
    md5.Init();
    EXPECT_EQ(md5.HexDigest(), "");
}

TEST(Md5Test, UpperMd5HasOnlyUpperCaseDigits) {
    EXPECT_EQ(UpperMd5("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(Base64Test, EncodesTheStandardVectorsAndTheTerminatingZero) {
    // Inputs with a zero byte are given with their length, since a plain literal would end at the
    // zero. The last input splits into the values 62, 63, 62, 63 and so covers the two characters
    // that are neither letters nor digits.
    const struct {
        std::string input;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("abc\0", 4), "YWJjAA=="},
        {std::string("ab\0", 3), "YWIA"},
        {std::string("\0", 1), "AA=="},
        {"\xFB\xFF\xBF", "+/+/"},
    };
    for (const auto& c : cases) {
        const std::string encoded =
            Base64Encode(reinterpret_cast<const std::uint8_t*>(c.input.data()), c.input.size());
        EXPECT_EQ(encoded, c.encoded) << c.encoded;
        // Every started group of three bytes gives four characters: 4 bytes give 4 * (6 / 3) = 8.
        EXPECT_EQ(encoded.size(), 4 * ((c.input.size() + 2) / 3));
    }
}

}  // namespace
