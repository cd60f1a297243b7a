#include "KESTROUI/settings/StoredForms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/linux/SodiumSecretBox.h"
#include "platform/profile/PrivateProfile.h"
#include "tests/support/TempInstallation.h"

namespace {

std::string Content(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Replace(const std::filesystem::path& path, std::string_view from, std::string_view to) {
    std::string content = Content(path);
    const auto at = content.find(from);
    ASSERT_NE(at, std::string::npos);
    content.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

class StoredFormsTest : public testing::Test {
protected:
    TempInstallation m_installation;
    Configuration m_configuration{m_installation.ConfigurationFile()};
    platform_linux::SodiumSecretBox m_box{platform_linux::SodiumSecretBox::UserKeyFile()};
    StoredForms m_forms{m_box, m_configuration};
};

TEST_F(StoredFormsTest, ScrambledTextRoundTrips) {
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

TEST_F(StoredFormsTest, ScrambledEntryIsAStructOfTenTwentyFourBytes) {
    m_forms.StoreScrambled(settings::kUserName, u"player");
    const auto stored = profile::GetPrivateProfileStringW(settings::kUserName.section, settings::kUserName.key, u"",
                                                          profile::kWhole, settings::kUserName.file);
    EXPECT_EQ(stored.size(), 2050u);
    EXPECT_EQ(Content(m_installation.AccountStateFile()).find("player"), std::string::npos) << "not in the clear";
}

TEST_F(StoredFormsTest, DamagedScrambledEntriesReadEmpty) {
    EXPECT_EQ(m_forms.LoadScrambled(settings::kNickname), u"") << "missing";
    m_forms.StoreScrambled(settings::kNickname, u"玩家");
    const auto stored = profile::GetPrivateProfileStringW(settings::kNickname.section, settings::kNickname.key, u"",
                                                          profile::kWhole, settings::kNickname.file);
    const std::string hex(stored.begin(), stored.end());
    std::string edited = hex;
    edited[0] = edited[0] == 'A' ? 'B' : 'A';  // a hand edit; the checksum no longer matches
    Replace(m_installation.AccountStateFile(), hex, edited);
    EXPECT_EQ(m_forms.LoadScrambled(settings::kNickname), u"");
    Replace(m_installation.AccountStateFile(), edited, hex.substr(2));
    EXPECT_EQ(m_forms.LoadScrambled(settings::kNickname), u"") << "too short";
}

TEST_F(StoredFormsTest, WithoutAScrambleTableNothingIsStoredOrRead) {
    m_forms.StoreScrambled(settings::kNickname, u"before");
    profile::WritePrivateProfileStringW(u"Platform", u"ScrambleTable", u"", m_installation.ConfigurationFile());
    EXPECT_EQ(m_forms.LoadScrambled(settings::kNickname), u"");
    const std::string before = Content(m_installation.AccountStateFile());
    m_forms.StoreScrambled(settings::kNickname, u"after");
    EXPECT_EQ(Content(m_installation.AccountStateFile()), before);
}

TEST_F(StoredFormsTest, ProtectedValuesRoundTripAndNeverStandInTheClear) {
    const std::u16string token = u"eyJ0b2tlbiI6InBjIn0." + std::u16string(3000, u't');
    m_forms.StoreProtected(settings::kAccessToken, token);
    EXPECT_EQ(m_forms.ReadAccessToken(), token) << "read whole, never cut";
    m_forms.StoreProtected(settings::kPassword, u"密码 secret");
    EXPECT_EQ(m_forms.LoadProtected(settings::kPassword), u"密码 secret");
    EXPECT_EQ(Content(m_installation.AccountStateFile()).find("secret"), std::string::npos);
    EXPECT_EQ(Content(m_installation.MainStateFile()).find("eyJ0b2tlbiI6"), std::string::npos);
}

TEST_F(StoredFormsTest, DamagedProtectedValuesReadEmpty) {
    EXPECT_EQ(m_forms.ReadAccessToken(), u"") << "missing";
    m_forms.StoreProtected(settings::kAccessToken, u"token");
    const auto stored = profile::GetPrivateProfileStringW(settings::kAccessToken.section, settings::kAccessToken.key,
                                                          u"", profile::kWhole, settings::kAccessToken.file);
    const std::string hex(stored.begin(), stored.end());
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
    std::string current = hex;
    for (const auto& c : cases) {
        Replace(m_installation.MainStateFile(), "=" + current, "=" + c.value);
        current = c.value;
        EXPECT_EQ(m_forms.ReadAccessToken(), u"") << c.name;
    }
}

TEST_F(StoredFormsTest, ProtectedValueOfAnotherKeyReadsEmpty) {
    m_forms.StoreProtected(settings::kAccessToken, u"token");
    platform_linux::SodiumSecretBox otherBox(m_installation.Root() / "other.key");
    const StoredForms other(otherBox, m_configuration);
    EXPECT_EQ(other.ReadAccessToken(), u"");
}

}  // namespace
