/*
 * Checks the Linux file reader at its byte limit and against paths that give no file content.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/linux/LinuxFileReader.h"
#include "tests/support/TempInstallation.h"

namespace fs = std::filesystem;
using Status = ports::FileContent::Status;

TEST(LinuxFileReader, ReadsUpToTheLimitAndRefusesWhatIsLongerOrNoFile) {
    TempInstallation installation;
    const fs::path file = installation.Root() / "clip 剪辑.mp4";
    std::ofstream(file, std::ios::binary) << std::string(1000, '\0') << "end";
    const platform_linux::LinuxFileReader reader;

    // The limit itself is allowed: 1000 zero bytes and "end" make 1003, which is read whole, while
    // one less gives TooLarge and no bytes.
    const auto whole = reader.Read(file, 1003);
    ASSERT_EQ(whole.status, Status::Read);
    EXPECT_EQ(whole.bytes.size(), 1003u);
    EXPECT_EQ(std::string(whole.bytes.end() - 3, whole.bytes.end()), "end");
    EXPECT_EQ(reader.Read(file, 1002).status, Status::TooLarge);
    EXPECT_TRUE(reader.Read(file, 1002).bytes.empty());
    EXPECT_EQ(reader.Read(installation.Root() / "missing.mp4", 10).status, Status::CannotOpen);
    EXPECT_EQ(reader.Read(installation.Root(), 1 << 20).status, Status::CannotOpen);

    const fs::path empty = installation.Root() / "empty.mp4";
    std::ofstream(empty, std::ios::binary).flush();
    // An empty file fits even a limit of 0, so this is a read and not a refusal.
    EXPECT_EQ(reader.Read(empty, 0).status, Status::Read);
}
