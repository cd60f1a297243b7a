/*
 * Runs the secret box against real key files in a temporary installation and checks both what it
 * seals and what it leaves on disk. A seal creates the key, and its folder too, when they are
 * absent, so most tests seal once to bring a key into being. They then change the file, its mode,
 * its owner or its folder and ask the same box again. The answers follow the disk, so a box that
 * has already worked must still refuse a key that has since become unacceptable.
 */
#include "platform/linux/SodiumSecretBox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "tests/support/TempInstallation.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// The mask drops the file type bits, leaving only the permissions. When stat fails, st stays
// zeroed and the result is 0, which matches none of the modes expected below.
mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

std::string Content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SodiumSecretBoxTest : public testing::Test {
protected:
    // Has to stay the first member: members are initialised in this order, and the key path is
    // expected to lie in this installation's data folder.
    TempInstallation m_installation;
    fs::path m_keyFile = platform_linux::SodiumSecretBox::UserKeyFile();
    platform_linux::SodiumSecretBox m_box{m_keyFile};
};

TEST_F(SodiumSecretBoxTest, KeyFileLivesInTheUsersDataFolderAndIsPrivate) {
    EXPECT_EQ(m_keyFile.parent_path(), m_installation.DataFolder());
    // With the folder gone, the seal has to create both folder and key, so the modes checked are
    // those the box itself sets.
    fs::remove_all(m_installation.DataFolder());
    ASSERT_TRUE(m_box.Seal(Bytes("token")));
    EXPECT_EQ(ModeOf(m_keyFile), 0600u);
    EXPECT_EQ(ModeOf(m_keyFile.parent_path()), 0700u);
}

TEST_F(SodiumSecretBoxTest, WhatAnotherKeySealedDoesNotOpen) {
    const auto sealed = m_box.Seal(Bytes("pc-access-token"));
    ASSERT_TRUE(sealed);
    platform_linux::SodiumSecretBox other(m_installation.Root() / "other.key");
    // Gives the second box a key of its own. Without it, the failed open could merely mean that
    // there was no key.
    ASSERT_TRUE(other.Seal(Bytes("x")));
    EXPECT_FALSE(other.Open(*sealed)) << "another key";
}

TEST_F(SodiumSecretBoxTest, ExistingKeyIsNeverReplaced) {
    const auto sealed = m_box.Seal(Bytes("secret"));
    ASSERT_TRUE(sealed);
    const std::string key = Content(m_keyFile);
    platform_linux::SodiumSecretBox again(m_keyFile);
    EXPECT_EQ(again.Open(*sealed), Bytes("secret"));
    EXPECT_EQ(Content(m_keyFile), key);

    // This box has just opened a secret with the good key, so its refusal shows that the file is
    // read again, not remembered.
    std::ofstream(m_keyFile, std::ios::binary | std::ios::trunc) << "short";
    EXPECT_FALSE(again.Seal(Bytes("x"))) << "a damaged key is not used";
    EXPECT_EQ(Content(m_keyFile), "short") << "nor replaced";
}

TEST_F(SodiumSecretBoxTest, KeyOrFolderOpenToOthersGetsItsModeRepaired) {
    const auto sealed = m_box.Seal(Bytes("secret"));
    ASSERT_TRUE(sealed);
    chmod(m_keyFile.c_str(), 0644);
    chmod(m_keyFile.parent_path().c_str(), 0777);
    EXPECT_EQ(m_box.Open(*sealed), Bytes("secret"));
    EXPECT_EQ(ModeOf(m_keyFile), 0600u);
    EXPECT_EQ(ModeOf(m_keyFile.parent_path()), 0700u);

    fs::remove_all(m_keyFile.parent_path());
    fs::create_directories(m_keyFile.parent_path());
    chmod(m_keyFile.parent_path().c_str(), 0777);
    ASSERT_TRUE(m_box.Seal(Bytes("x"))) << "a new key in a folder made private first";
    EXPECT_EQ(ModeOf(m_keyFile.parent_path()), 0700u);
}

TEST_F(SodiumSecretBoxTest, AFolderOfAnotherUserOrALinkHoldsNoKey) {
    const fs::path elsewhere = m_installation.Root() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::remove_all(m_keyFile.parent_path());
    fs::create_directory_symlink(elsewhere, m_keyFile.parent_path());
    EXPECT_FALSE(m_box.Seal(Bytes("x")));
    EXPECT_TRUE(fs::is_empty(elsewhere));
    // Changing an owner takes root. For other users the test ends here, with only the link half
    // checked.
    if (geteuid() != 0) return;
    fs::remove(m_keyFile.parent_path());
    fs::create_directories(m_keyFile.parent_path());
    ASSERT_EQ(chown(m_keyFile.parent_path().c_str(), 65534, 65534), 0);
    EXPECT_FALSE(m_box.Seal(Bytes("x")));
}

TEST_F(SodiumSecretBoxTest, KeyOwnedByAnotherUserIsNotUsed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the key file to another user";
    // The key is made and used first, so that its owner is the only thing that differs when the
    // box refuses.
    const auto sealed = m_box.Seal(Bytes("secret"));
    ASSERT_TRUE(sealed);
    ASSERT_EQ(chown(m_keyFile.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(m_box.Open(*sealed));
    EXPECT_FALSE(m_box.Seal(Bytes("x")));
}

TEST_F(SodiumSecretBoxTest, KeyFileThatIsALinkIsNotFollowed) {
    const fs::path target = m_installation.Root() / "elsewhere.key";
    platform_linux::SodiumSecretBox elsewhere(target);
    // Makes the target a valid key, so that only the link can be the reason for the refusal.
    ASSERT_TRUE(elsewhere.Seal(Bytes("x")));
    fs::create_directories(m_keyFile.parent_path());
    fs::create_symlink(target, m_keyFile);
    EXPECT_FALSE(m_box.Seal(Bytes("x")));
}

}  // namespace
