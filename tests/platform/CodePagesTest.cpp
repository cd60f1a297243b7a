/*
 * Checks the conversion between UTF-16 and the configured code page against fixed bytes, with the
 * Win32 converter on Windows and the iconv one elsewhere. The converter works from the
 * configuration, so rewriting the file changes the result of the next call.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TempInstallation.h"

#ifdef _WIN32
#include "platform/win32/Win32CodePages.h"
using SystemCodePages = platform_win32::Win32CodePages;
#else
#include "platform/linux/IconvCodePages.h"
using SystemCodePages = platform_linux::IconvCodePages;
#endif

namespace {

// The code pages port of the platform, the same cases on each.
class CodePagesTest : public testing::Test {
protected:
    // Each of the three members is built from the one before it, so their order matters.
    TempInstallation m_installation{TempInstallation::CurrentFolder::Keep};
    Configuration m_configuration{m_installation.ConfigurationFile()};
    SystemCodePages m_codePages{m_configuration};
};

TEST_F(CodePagesTest, NarrowsToCodePage936WithOneQuestionMarkPerMissingCharacter) {
    const std::u16string loneHigh(1, char16_t(0xD83D));
    const std::u16string loneLow(1, char16_t(0xDE00));
    const struct {
        const char* name;
        std::u16string text;
        std::string expected;
    } cases[] = {
        {"ascii", u"player_1 &=", "player_1 &="},
        {"chinese", u"昵称", "\xEA\xC7\xB3\xC6"},
        {"euro is 0x80", u"€", "\x80"},
        {"latin in the code page", u"é", "\xA8\xA6"},
        {"missing letters", u"añb한c", "a?b?c"},
        {"surrogate pair is one character", u"x\U0001F600y", "x?y"},
        {"lone high surrogate", u"x" + loneHigh + u"y", "x?y"},
        {"lone low surrogate", u"x" + loneLow + u"y", "x?y"},
        {"lone surrogate at the end", u"x" + loneHigh, "x?"},
        {"two missing in a row", u"ññ昵", "??\xEA\xC7"},
        {"empty", u"", ""},
    };
    // One setting serves both the OEM and the ANSI direction, so both must give the same bytes.
    for (const auto& c : cases) {
        EXPECT_EQ(m_codePages.ToOem(c.text), c.expected) << c.name;
        EXPECT_EQ(m_codePages.ToAnsi(c.text), c.expected) << c.name;
    }
}

TEST_F(CodePagesTest, WidensFromTheCodePage) {
    EXPECT_EQ(m_codePages.FromOem("\xEA\xC7\xB3\xC6 ok"), u"昵称 ok");
    EXPECT_EQ(m_codePages.FromAnsi("\x80"), u"€");
    // 0xFF starts no character in code page 936.
    EXPECT_EQ(m_codePages.FromOem("a\xFF"), u"a?");
}

TEST_F(CodePagesTest, CodePageIsASetting) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line reads it.
    std::ofstream(m_installation.ConfigurationFile()) << "[Text]\nCodePage=1252\n";
    EXPECT_EQ(m_codePages.ToOem(u"ñ€昵"), "\xF1\x80?");
    std::ofstream(m_installation.ConfigurationFile()) << "[Text]\nCodePage=65001\n";
    EXPECT_EQ(m_codePages.ToOem(u"昵"), "\xE6\x98\xB5");
}

}  // namespace
