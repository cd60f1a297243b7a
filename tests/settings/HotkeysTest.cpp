/*
 * Fixes the names shown for key codes, the reading of a stored hotkey text, and the profile entry
 * it is kept in. A text goes through ParseHotkeyValue to a code, and KeyNameOf names that code for
 * one of two variants. The profile test works on MemoryProfiles and reads one entry back directly,
 * beside SettingsFiles.
 */
#include <gtest/gtest.h>

#include "KESTROUI/settings/SettingsFiles.h"
#include "protocol/KeyNames.h"
#include "tests/support/MemoryProfiles.h"

namespace {

using protocol::KeyNameOf;
using protocol::KeyNameVariant;

// Names are not unique: 48 and 96 both give 0, 13 and 108 both ENTER, so a name cannot be turned
// back into a code. The space at the end of the name for 3 belongs to it. Codes without an entry,
// negative ones included, give Unknown.
TEST(Hotkeys, KeyNamesFollowTheTable) {
    const struct {
        int code;
        std::u16string name;
    } cases[] = {
        {1, u"鼠标左键"}, {2, u"鼠标右键"}, {3, u"Control+Break "}, {8, u"Backspace"}, {9, u"TAB"}, {12, u"CLEAR"},
        {13, u"ENTER"}, {16, u"SHIFT"}, {17, u"CTRL"}, {18, u"MENU"}, {19, u"PAUSE"}, {20, u"CAPS LOCK"},
        {27, u"ESC"}, {32, u"SPACEBAR"}, {33, u"PAGE UP"}, {34, u"PAGE DOWN"}, {35, u"END"}, {36, u"HOME"},
        {37, u"LEFT ARROW"}, {38, u"UP ARROW"}, {39, u"RIGHT ARROW"}, {40, u"DOWN ARROW"}, {41, u"SELECT"},
        {42, u"PRINT SCREEN"}, {43, u"EXECUTE"}, {44, u"SNAPSHOT"}, {45, u"INSERT"}, {46, u"DELETE"},
        {47, u"HELP"}, {48, u"0"}, {53, u"5"}, {57, u"9"}, {65, u"A"}, {90, u"Z"}, {96, u"0"}, {101, u"5"},
        {105, u"9"}, {106, u"MULTIPLICATION SIGN (*)"}, {107, u"PLUS SIGN (+)"}, {108, u"ENTER"},
        {109, u"MINUS SIGN (-)"}, {110, u"DECIMAL POINT (.)"}, {111, u"DIVISION SIGN (/)"}, {112, u"F1"},
        {121, u"F10"}, {127, u"F16"}, {144, u"NUM LOCK"}, {192, u"~"},
        // Gaps and the outside of the table.
        {0, u"Unknown"}, {-5, u"Unknown"}, {5, u"Unknown"}, {10, u"Unknown"}, {58, u"Unknown"}, {64, u"Unknown"},
        {91, u"Unknown"}, {128, u"Unknown"}, {145, u"Unknown"}, {191, u"Unknown"}, {193, u"Unknown"},
        {300, u"Unknown"},
    };
    // Code 4 is missing from the table because the variants differ there; the next test covers it.
    for (const auto& c : cases)
        for (auto variant : {KeyNameVariant::MainWindow, KeyNameVariant::SettingsDialog})
            EXPECT_EQ(KeyNameOf(c.code, variant), c.name) << c.code;
}

TEST(Hotkeys, MiddleButtonIsNamedPerVariant) {
    EXPECT_EQ(KeyNameOf(4, KeyNameVariant::MainWindow), u"鼠标中间");
    EXPECT_EQ(KeyNameOf(4, KeyNameVariant::SettingsDialog), u"鼠标中键");
}

// Leading blanks and a sign are accepted, and reading stops at the first character that is no
// digit. Without digits the result is 0, and a number that is too large stops at 2147483647.
TEST(Hotkeys, ValuesAreDecodedLikeTheRecorderDoes) {
    const struct {
        std::u16string text;
        int code;
    } cases[] = {
        {u"49", 49}, {u"49abc", 49}, {u"  101", 101}, {u"\t7", 7}, {u"+53", 53}, {u"-5", -5},
        {u"abc", 0}, {u"", 0},       {u"0049", 49},   {u"99999999999", 2147483647},
    };
    for (const auto& c : cases) EXPECT_EQ(protocol::ParseHotkeyValue(c.text), c.code);
    // The tail is dropped, and 49 is the code of the digit 1, as 48 is that of 0.
    EXPECT_EQ(KeyNameOf(protocol::ParseHotkeyValue(u"49abc"), KeyNameVariant::MainWindow), u"1");
}

TEST(Hotkeys, ReadsAndWritesTheRecorderProfile) {
    MemoryProfiles profiles;
    const settings::Installation installation("/vomicam");
    const settings::SettingsFiles files(profiles, installation);
    EXPECT_EQ(files.ReadStartHotkey(), 49) << "default";
    EXPECT_EQ(files.ReadStopHotkey(), 50) << "default";
    files.WriteStartHotkey(101);
    // Reads the raw text, so a wrong file, section or key name cannot cancel out between writing
    // and reading.
    EXPECT_EQ(profiles.GetString("/vomicam/profiles/kestro.ini", u"Publish", u"StartStreamHotkey", u"", 100), u"101");
    EXPECT_EQ(files.ReadStartHotkey(), 101);
    EXPECT_EQ(protocol::FormatHotkeyValue(53), u"53");
    EXPECT_EQ(files.ReadStopHotkey(), 50) << "never written alongside";
}

}  // namespace
