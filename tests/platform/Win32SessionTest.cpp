/*
 * Checks that a lock file has one holder at a time, and which folders the program uses for a user.
 * The lock is tried from this process and then against a helper process, which reports through
 * locked.txt and is killed by a second helper. The folder tests steer the result through
 * environment variables or through what already lies at the path. Each test builds its own
 * TempInstallation first, and the paths it checks hang from that.
 */
#include <gtest/gtest.h>
#include <process.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/profile/Utf8Path.h"
#include "platform/win32/InstanceLock.h"
#include "platform/win32/UserFolders.h"
#include "tests/support/TempInstallation.h"

namespace fs = std::filesystem;
using platform_win32::InstanceLock;

namespace {

std::string Read(const fs::path& path) {
    // A file that cannot be opened gives an empty string rather than an error, so a caller that
    // must tell the two apart checks for the file first.
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

template <typename Condition>
bool WaitFor(Condition condition) {
    // 800 tries with 25 ms between them wait about 20 s, plus the time the condition itself takes.
    for (int i = 0; i < 800; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

}  // namespace

TEST(InstanceLock, OneHolderAtATimeAndFreedWhenItsHolderIsKilled) {
    TempInstallation install;
    const fs::path file = install.RuntimeFolder() / text::PathOfUtf8("实例 KESTROUI.lock");
    fs::create_directories(install.RuntimeFolder());
    {
        // The lock lives as long as this object, so the closing brace of the block is what lets it
        // go.
        auto first = InstanceLock::TryTake(file);
        ASSERT_TRUE(first);
        // Starts as true so that the false expected below must have been written by TryTake.
        bool unusable = true;
        EXPECT_FALSE(InstanceLock::TryTake(file, &unusable)) << "held";
        EXPECT_FALSE(unusable) << "held is not unusable";
    }
    // The lock taken here is a temporary that ends with the statement, so it does not stand in the
    // way of the helper process.
    EXPECT_TRUE(InstanceLock::TryTake(file)) << "let go with its holder";

    // Another process holds it until it is killed.
    fs::copy_file(BuildDir() / "tests/platform/job-tool.exe", "lock-holder.exe");
    // The copy has its own name, so ending processes by that name cannot hit the killer, which
    // runs from the build folder as job-tool.exe.
    const std::wstring holder = (fs::current_path() / "lock-holder.exe").wstring();
    const std::wstring quoted = L"\"" + file.wstring() + L"\"";  // the C runtime's spawn joins arguments as they are
    ASSERT_NE(_wspawnl(_P_NOWAIT, holder.c_str(), holder.c_str(), L"-lock", quoted.c_str(), nullptr), -1);
    ASSERT_TRUE(WaitFor([] { return fs::exists("locked.txt"); }));
    ASSERT_EQ(Read("locked.txt"), "locked");
    EXPECT_FALSE(InstanceLock::TryTake(file));
    const std::wstring parent = std::to_wstring(_getpid());
    const std::wstring killer = (BuildDir() / "tests/platform/job-tool.exe").wstring();
    // _P_WAIT makes the call return the exit code of the tool, which is compared with 1.
    ASSERT_EQ(_wspawnl(_P_WAIT, killer.c_str(), killer.c_str(), L"-end", L"lock-holder.exe", parent.c_str(), nullptr),
              1);
    EXPECT_TRUE(WaitFor([&] { return InstanceLock::TryTake(file) != nullptr; })) << "a killed holder's lock is freed";

    // Starts as false this time: the parent folder does not exist, and the call has to report that
    // as unusable, not as held.
    bool unusable = false;
    EXPECT_FALSE(InstanceLock::TryTake(install.RuntimeFolder() / "missing/KESTROUI.lock", &unusable));
    EXPECT_TRUE(unusable);
}

TEST(UserFolders, TheOverridesOrThisUsersLocalApplicationData) {
    TempInstallation install;
    const fs::path runtime = install.Root() / text::PathOfUtf8("运行 时"),
                   data = install.Root() / text::PathOfUtf8("数据");
    SetVariable("VOMICAM_RUNTIME_DIR", runtime);
    SetVariable("VOMICAM_DATA_DIR", data);
    EXPECT_EQ(platform_win32::RuntimeFolder(), runtime);
    EXPECT_EQ(platform_win32::DataFolder(), data);
    // An empty override counts as none, so both folders fall back to LOCALAPPDATA.
    SetVariable("VOMICAM_RUNTIME_DIR", "");
    SetVariable("VOMICAM_DATA_DIR", "");
    const fs::path local = text::PathOfUtf8(std::getenv("LOCALAPPDATA"));
    EXPECT_EQ(platform_win32::DataFolder(), local / "Vomicam");
    EXPECT_EQ(platform_win32::RuntimeFolder(), local / "Vomicam" / "Runtime");
}

// A player's first start finds neither folder: the runtime folder is made with its parents; a
// file or a link in its place is no folder to use.
TEST(UserFolders, ARuntimeFolderIsMadeWhenMissingAndRefusedWhenItIsNoFolder) {
    TempInstallation install;
    const fs::path runtime = install.Root() / text::PathOfUtf8("本地") / "Vomicam" / "Runtime";
    EXPECT_TRUE(platform_win32::MakePrivateFolder(runtime));
    EXPECT_TRUE(fs::is_directory(runtime));
    EXPECT_TRUE(platform_win32::MakePrivateFolder(runtime)) << "and used as it is the next time";
    // The temporary stream closes at the end of the statement, so the lock is tried on an
    // existing, empty file that nobody has open.
    std::ofstream(runtime / "KESTROUI.lock") << "";
    EXPECT_TRUE(InstanceLock::TryTake(runtime / "KESTROUI.lock")) << "the lock can be made in it";

    const fs::path file = install.Root() / "a file";
    std::ofstream(file) << "x";
    EXPECT_FALSE(platform_win32::MakePrivateFolder(file));
    EXPECT_FALSE(platform_win32::MakePrivateFolder({}));
}
