/*
 * Runs one set of cases against the file reader of the platform it is built for, chosen by the
 * alias SystemFileReader. Read takes a path and a byte limit and gives a status together with the
 * bytes.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TempInstallation.h"

#ifdef _WIN32
#include "platform/win32/Win32FileReader.h"
using SystemFileReader = platform_win32::Win32FileReader;
#else
#include "platform/linux/LinuxFileReader.h"
using SystemFileReader = platform_linux::LinuxFileReader;
#endif

namespace fs = std::filesystem;
using Status = ports::FileContent::Status;

// The file reader port of the platform, the same cases on each.
TEST(FileReader, ReadsUpToTheLimitAndRefusesWhatIsLongerOrNoFile) {
    const TempInstallation installation(TempInstallation::CurrentFolder::Keep);
    const fs::path file = installation.Root() / u8"clip 剪辑.mp4";
    std::ofstream(file, std::ios::binary) << std::string(1000, '\0') << "end";
    const SystemFileReader reader;

    // The file holds 1000 zero bytes and 3 letters, so 1003 is the smallest limit that fits; 1002
    // gives no part of it.
    const auto whole = reader.Read(file, 1003);
    ASSERT_EQ(whole.status, Status::Read);
    EXPECT_EQ(whole.bytes.size(), 1003u);
    EXPECT_EQ(std::string(whole.bytes.end() - 3, whole.bytes.end()), "end");
    EXPECT_EQ(reader.Read(file, 1002).status, Status::TooLarge);
    EXPECT_TRUE(reader.Read(file, 1002).bytes.empty());
    EXPECT_EQ(reader.Read(installation.Root() / "missing.mp4", 10).status, Status::CannotOpen);
    // The large limit leaves being a folder as the reason for the refusal.
    EXPECT_EQ(reader.Read(installation.Root(), 1 << 20).status, Status::CannotOpen);

    const fs::path empty = installation.Root() / "empty.mp4";
    std::ofstream(empty, std::ios::binary).flush();
    EXPECT_EQ(reader.Read(empty, 0).status, Status::Read);
}
