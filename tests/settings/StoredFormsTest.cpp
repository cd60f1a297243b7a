/*
 * Checks the two forms in which StoredForms keeps text in the settings files: scrambled with a
 * table from the configuration, and protected by a secret box. Tests store a value through
 * StoredForms, then either load it back or look at the raw entry through the profile functions,
 * past the code under test. Damage is done by editing the file's text in place, after which a load
 * must give an empty text. The fixture's objects share one temporary installation, so a change to
 * the configuration or a state file is seen by the next call.
 */
#include "KESTROUI/settings/StoredForms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/profile/PrivateProfile.h"
#include "platform/profile/ProfileFiles.h"
#include "tests/support/LocalPlatform.h"
#include "tests/support/TempInstallation.h"

namespace {

std::string Content(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Swaps the first occurrence of a text in a file; the two texts may differ in length. The
// assertion needs a void function and leaves only this helper, so the calling test runs on after a
// failure here.
void Replace(const std::filesystem::path& path, std::string_view from, std::string_view to) {
    std::string content = Content(path);
    const auto at = content.find(from);
    ASSERT_NE(at, std::string::npos);
    content.replace(at, from.size(), to);
    // The content was read completely before this point, because truncating empties the file on
    // opening.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

class StoredFormsTest : public testing::Test {
protected:
    // The stored text of a value, as the file holds it.
    std::u16string Stored(const settings::StoredSetting& where) const {
        // Asks for the entry without a length limit, since a scrambled entry alone takes 2050
        // characters.
        return profile::GetPrivateProfileStringW(where.section, where.key, u"", profile::kWhole,
                                                 m_installation.Root() / where.file);
    }
    // The bytes a stored hex value stands for, so a value stored merely as hex is caught.
    std::string StoredBytes(const settings::StoredSetting& where) const;

    TempInstallation m_installation{TempInstallation::CurrentFolder::Keep};
    ProfileFiles m_profiles;
    const settings::SettingsFiles m_settings{m_profiles, settings::Installation(m_installation.Root())};
    Configuration m_configuration{m_installation.ConfigurationFile()};
    UserSecretBox m_box;
    // Declared last because it is built from the settings, the box and the configuration above it.
    StoredForms m_forms{m_settings, m_box, m_configuration};
};

// Turns each pair of hex digits into one byte, so "4B1D" gives the bytes 0x4B and 0x1D. An odd
// last digit is dropped by the loop condition, and a pair that does not start with a hex digit
// makes std::stoi throw.
std::string StoredFormsTest::StoredBytes(const settings::StoredSetting& where) const {
    const auto hex = Stored(where);
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(std::string{static_cast<char>(hex[i]), static_cast<char>(hex[i + 1])}, nullptr, 16));
    return bytes;
}

// A scrambled text holds at most 511 UTF-16 units and ends at the first zero unit. Every case
// overwrites the same entry, so a short text stored after a longer one must not bring back any of
// the old tail.
TEST_F(StoredFormsTest, ScrambledTextRoundTrips) {
    // One character outside the basic plane, which takes two units. After 510 letters it would
    // need units 511 and 512, so the cut would leave half of it and the whole pair goes. After 509
    // letters it ends exactly at 511 and stays.
    const std::u16string pair = u"\U0001F600";
    const struct {
        const char* name;
        std::u16string text;
        std::u16string expected;
    } cases[] = {
        {"empty", u"", u""},
        {"chinese nickname", u"昵称玩家", u"昵称玩家"},
        {"511 units whole", std::u16string(511, u'n'), std::u16string(511, u'n')},
        {"512 units cut to 511", std::u16string(512, u'n'), std::u16string(511, u'n')},
        {"far too long cut to 511", std::u16string(2000, u'n'), std::u16string(511, u'n')},
        {"pair split by the cut dropped whole", std::u16string(510, u'n') + pair, std::u16string(510, u'n')},
        {"pair that fits kept", std::u16string(509, u'n') + pair, std::u16string(509, u'n') + pair},
        {"stops at an embedded zero", std::u16string(u"ab\0cd", 5), u"ab"},
    };
    for (const auto& c : cases) {
        m_forms.StoreScrambled(settings::kNickname, c.text);
        EXPECT_EQ(m_forms.LoadScrambled(settings::kNickname), c.expected) << c.name;
    }
}

// Worked out by hand from the shipped table: unit j of the block is text[j] XOR table[j % 32]
// (zero past the text), little-endian, then the sum of all 1024 bytes modulo 256.
TEST_F(StoredFormsTest, ScrambledEntryHoldsTheTextXorTheTableAndItsChecksum) {
    // The table XOR zero: the padding, 32 units at a time.
    const std::string table =
        "1D4B7CA3E519F0C2487D1BE6930FA6B42E5C718E07D3BD265AF9146AC81363AF"
        "E2470D9BF5E896313B7C5FC0A925E4D8126E3DB7C60A7BF1584DA0928C5FE9C3";
    // The table XOR 'n' (0x006E).
    const std::string n =
        "734B12A38B199EC2267D75E6FD0FC8B4405C1F8E69D3D32634F97A6AA6130DAF"
        "8C47639B9BE8F831557C31C0C7258AD87C6E53B7A80A15F1364DCE92E25F87C3";
    // One group is 32 units, or 128 hex digits, and the block of 512 units is 16 such groups.
    auto repeated = [](const std::string& group, int times) {
        std::string all;
        for (int i = 0; i < times; ++i) all += group;
        return all;
    };
    // For "ab", 0x0061 XOR 0x4B1D is 0x4B7C, stored low byte first as 7C4B, and 0x0062 XOR 0xA37C
    // is 0xA31E, stored as 1EA3. Those 8 digits replace the start of the first group. With 511
    // letters only the last unit is padding, so the final group keeps 124 digits of the letter
    // pattern and ends in the bare table entry E9C3.
    const struct {
        const char* name;
        std::u16string text;
        std::string stored;
    } cases[] = {
        {"short text", u"ab", "7C4B1EA3" + table.substr(8) + repeated(table, 15) + "01"},
        {"511 units", std::u16string(511, u'n'), repeated(n, 15) + n.substr(0, 124) + "E9C3" + "E2"},
    };
    // Sets a known table before the first store, so the expected digits do not depend on the table
    // the installation comes with.
    profile::WritePrivateProfileStringW(u"Platform", u"ScrambleTable",
                                        u"4B1D,A37C,19E5,C2F0,7D48,E61B,0F93,B4A6,5C2E,8E71,D307,26BD,F95A,6A14,13C8,AF63,"
                                        u"47E2,9B0D,E8F5,3196,7C3B,C05F,25A9,D8E4,6E12,B73D,0AC6,F17B,4D58,92A0,5F8C,C3E9",
                                        m_installation.ConfigurationFile());
    for (const auto& c : cases) {
        // 1024 bytes make 2048 digits and the checksum adds 2. This guards the hand-built
        // expectation itself, before the code under test is involved.
        ASSERT_EQ(c.stored.size(), 2050u) << c.name;
        m_forms.StoreScrambled(settings::kUserName, c.text);
        const auto stored = Stored(settings::kUserName);
        // The entry holds only ASCII digits when it is right, so narrowing each unit to a char
        // loses nothing.
        EXPECT_EQ(std::string(stored.begin(), stored.end()), c.stored) << c.name;
    }
}

TEST_F(StoredFormsTest, DamagedScrambledEntriesReadEmpty) {
    EXPECT_EQ(m_forms.LoadScrambled(settings::kNickname), u"") << "missing";
    m_forms.StoreScrambled(settings::kNickname, u"玩家");
    const auto stored = Stored(settings::kNickname);
    const std::string hex(stored.begin(), stored.end());
    ASSERT_EQ(hex.size(), 2050u);
    std::string edited = hex;
    edited[0] = edited[0] == 'A' ? 'B' : 'A';  // a hand edit; the checksum no longer matches
    Replace(m_installation.AccountStateFile(), hex, edited);
    EXPECT_EQ(m_forms.LoadScrambled(settings::kNickname), u"");
    // Takes the first byte off the original entry, which leaves 2048 digits. The search text is
    // the edited entry, because that is what the file holds by now.
    Replace(m_installation.AccountStateFile(), edited, hex.substr(2));
    EXPECT_EQ(m_forms.LoadScrambled(settings::kNickname), u"") << "too short";
}

TEST_F(StoredFormsTest, WithoutAScrambleTableNothingIsStoredOrRead) {
    // Puts a real entry in the file first, so the empty read below comes from the missing table
    // and not from a missing value.
    m_forms.StoreScrambled(settings::kNickname, u"before");
    profile::WritePrivateProfileStringW(u"Platform", u"ScrambleTable", u"", m_installation.ConfigurationFile());
    EXPECT_EQ(m_forms.LoadScrambled(settings::kNickname), u"");
    // The whole file is compared, so a store without a table may neither replace the old entry nor
    // clear it.
    const std::string before = Content(m_installation.AccountStateFile());
    m_forms.StoreScrambled(settings::kNickname, u"after");
    EXPECT_EQ(Content(m_installation.AccountStateFile()), before);
}

TEST_F(StoredFormsTest, ProtectedValuesRoundTripAndNeverStandInTheClear) {
    // The token has 3020 units, far beyond the 511 at which the scrambled form cuts.
    const std::u16string token = u"eyJ0b2tlbiI6InBjIn0." + std::u16string(3000, u't');
    m_forms.StoreProtected(settings::kAccessToken, token);
    EXPECT_EQ(m_forms.ReadAccessToken(), token) << "read whole, never cut";
    m_forms.StoreProtected(settings::kPassword, u"密码 secret");
    EXPECT_EQ(m_forms.LoadProtected(settings::kPassword), u"密码 secret");
    EXPECT_EQ(StoredBytes(settings::kPassword).find("secret"), std::string::npos) << "not in the clear";
    EXPECT_EQ(StoredBytes(settings::kAccessToken).find("eyJ0b2tlbiI6"), std::string::npos) << "not in the clear";
}

TEST_F(StoredFormsTest, DamagedProtectedValuesReadEmpty) {
    EXPECT_EQ(m_forms.ReadAccessToken(), u"") << "missing";
    m_forms.StoreProtected(settings::kAccessToken, u"token");
    const auto stored = Stored(settings::kAccessToken);
    const std::string hex(stored.begin(), stored.end());
    // Each case breaks the entry in one way: a byte missing, half a byte missing, a changed last
    // byte, digits that are not hex, or nothing at all. The corrupt case picks 00 or 01, whichever
    // differs from the byte already there.
    const struct {
        const char* name;
        std::string value;
    } cases[] = {
        {"truncated", hex.substr(0, hex.size() - 2)},
        {"odd length", hex.substr(0, hex.size() - 1)},
        {"corrupt byte", hex.substr(0, hex.size() - 2) + (hex.ends_with("00") ? "01" : "00")},
        {"not hex", "ZZ" + hex.substr(2)},
        {"empty", ""},
    };
    // Tracks what the file holds now, since each case replaces the value left by the one before
    // and not the original. The equals sign in the search ties the match to the start of the
    // value.
    std::string current = hex;
    for (const auto& c : cases) {
        Replace(m_installation.MainStateFile(), "=" + current, "=" + c.value);
        current = c.value;
        EXPECT_EQ(m_forms.ReadAccessToken(), u"") << c.name;
    }
}

#ifndef _WIN32
// On Windows the key is the user's logon, which a test cannot change.
TEST_F(StoredFormsTest, ProtectedValueOfAnotherKeyReadsEmpty) {
    m_forms.StoreProtected(settings::kAccessToken, u"token");
    // A second box with its own key file reads the same stored entry through the same settings, so
    // the key is the only difference.
    platform_linux::SodiumSecretBox otherBox(m_installation.Root() / "other.key");
    const StoredForms other(m_settings, otherBox, m_configuration);
    EXPECT_EQ(other.ReadAccessToken(), u"");
}
#endif

}  // namespace
