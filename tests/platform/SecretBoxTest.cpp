#include <gtest/gtest.h>

#include <string_view>

#include "tests/support/TempInstallation.h"

#ifdef _WIN32
#include "platform/win32/DpapiSecretBox.h"
#else
#include "platform/linux/SodiumSecretBox.h"
#endif

namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// The secret box port of the platform, the same cases on each.
class SecretBoxTest : public testing::Test {
protected:
    TempInstallation m_installation{TempInstallation::CurrentFolder::Keep};
#ifdef _WIN32
    platform_win32::DpapiSecretBox m_box;
#else
    platform_linux::SodiumSecretBox m_box{platform_linux::SodiumSecretBox::UserKeyFile()};
#endif
};

TEST_F(SecretBoxTest, OpensWhatItSealedFreshlyEachTime) {
    for (const auto& plain : {Bytes("pc-access-token"), Bytes("密码 secret"), Bytes("")}) {
        const auto sealed = m_box.Seal(plain);
        ASSERT_TRUE(sealed);
        EXPECT_EQ(m_box.Open(*sealed), plain);
        EXPECT_NE(m_box.Seal(plain), sealed) << "never the same bytes twice";
    }
}

TEST_F(SecretBoxTest, AnyDamageReadsAsNothing) {
    const auto sealed = m_box.Seal(Bytes("pc-access-token"));
    ASSERT_TRUE(sealed);
    for (std::size_t bit = 0; bit < sealed->size() * 8; ++bit) {
        auto flipped = *sealed;
        flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        EXPECT_FALSE(m_box.Open(flipped)) << "bit " << bit << " of " << sealed->size() * 8;
    }
    for (std::size_t length = 0; length < sealed->size(); ++length)
        EXPECT_FALSE(m_box.Open(std::span(*sealed).first(length))) << "cut to " << length;
    auto longer = *sealed;
    longer.push_back(0);
    EXPECT_FALSE(m_box.Open(longer)) << "a byte added";
}

}  // namespace
