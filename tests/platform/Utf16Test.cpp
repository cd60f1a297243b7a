/*
 * Checks the conversion between UTF-8 and UTF-16 in both directions, first by round trips and
 * known bytes, then with ill-formed input, which must give U+FFFD instead of failing.
 */
#include "platform/profile/Utf16.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf16, ConvertsBothWays) {
    // The last text is a single NUL, built by count because a plain literal would end at it and
    // give an empty string.
    const std::u16string texts[] = {u"", u"ascii", u"昵称：玩家", u"€", u"\U0001F600 smile", std::u16string(1, u'\0')};
    for (const auto& t : texts) EXPECT_EQ(text::FromUtf8(text::ToUtf8(t)), t);
    EXPECT_EQ(text::ToUtf8(u"昵"), "\xE6\x98\xB5");
    EXPECT_EQ(text::ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(Utf16, IllFormedInputBecomesReplacementCharacters) {
    const struct {
        std::string utf8;
        std::u16string expected;
    } cases[] = {
        {"\xFF", u"\uFFFD"},
        {"a\xE6\x98", u"a\uFFFD"},
        {"\xC0\xAF", u"\uFFFD"},          // overlong
        {"\xED\xA0\x80", u"\uFFFD"},      // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"},  // beyond U+10FFFF
        {"\xE6\x98x", u"\uFFFDx"},
    };
    for (const auto& c : cases) EXPECT_EQ(text::FromUtf8(c.utf8), c.expected);
    // A surrogate without its partner has no UTF-8 form; EF BF BD is U+FFFD encoded.
    EXPECT_EQ(text::ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(text::ToUtf8(u"x" + std::u16string(1, char16_t(0xDC00))), "x\xEF\xBF\xBD");
}

}  // namespace
