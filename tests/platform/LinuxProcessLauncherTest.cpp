#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/TempInstallation.h"
#include "platform/linux/LinuxProcessLauncher.h"

namespace fs = std::filesystem;
using platform_linux::LinuxProcessLauncher;

namespace {

void WriteScript(const fs::path& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
}

std::string Read(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// Real processes take their time: wait for a condition, boundedly.
template <typename Condition>
bool WaitFor(Condition condition) {
    for (int i = 0; i < 600; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

// The process state letter from /proc, or 0 when the process is gone.
char StateOf(std::uint32_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

std::vector<int> ChildrenOfThisProcess() {
    std::vector<int> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid()) children.push_back(std::stoi(name));
    }
    return children;
}

}  // namespace

TEST(LinuxProcessLauncher, StartHiddenGivesNoArgumentsAndNullInput) {
    TempInstallation install;
    WriteScript("child", "echo \"$#\" > report.tmp; readlink /proc/self/fd/0 >> report.tmp; mv report.tmp report");
    LinuxProcessLauncher launcher;
    auto child = launcher.StartHidden("./child");
    ASSERT_TRUE(child);
    ASSERT_TRUE(WaitFor([] { return fs::exists("report"); }));
    EXPECT_EQ(Read("report"), "0\n/dev/null\n");
}

TEST(LinuxProcessLauncher, TerminateEndsAndReapsExactlyThatProcessOnce) {
    TempInstallation install;
    WriteScript("child", "exec sleep 600");
    LinuxProcessLauncher launcher;
    auto child = launcher.StartHidden("./child");
    ASSERT_TRUE(child);
    const auto pid = child->Id();
    EXPECT_NE(StateOf(pid), 0);
    EXPECT_TRUE(child->Terminate());
    EXPECT_EQ(StateOf(pid), 0) << "killed and reaped, no zombie";
    EXPECT_FALSE(child->Terminate()) << "a second time reaches nothing, whoever has that number now";
}

TEST(LinuxProcessLauncher, AChildThatEndedByItselfIsReapedAndNotSignalled) {
    TempInstallation install;
    WriteScript("child", "exit 0");
    LinuxProcessLauncher launcher;
    auto child = launcher.StartHidden("./child");
    ASSERT_TRUE(child);
    const auto pid = child->Id();
    ASSERT_TRUE(WaitFor([&] { return StateOf(pid) == 'Z'; }));
    EXPECT_FALSE(child->Terminate());
    EXPECT_EQ(StateOf(pid), 0);
}

TEST(LinuxProcessLauncher, MissingProgramsStartNothing) {
    TempInstallation install;
    LinuxProcessLauncher launcher;
    EXPECT_FALSE(launcher.StartHidden("./KestroSr"));
    EXPECT_FALSE(launcher.LaunchDetached({"./ffmpeg", "-y"}));
    EXPECT_FALSE(launcher.LaunchDetached({}));
    std::ofstream("notexec") << "x";
    EXPECT_FALSE(launcher.LaunchDetached({"./notexec"}));
}

TEST(LinuxProcessLauncher, DetachedArgumentsArriveVerbatimWithoutShellAndWithoutZombies) {
    TempInstallation install;
    WriteScript("tool",
                "{ printf '%s\\n' \"$@\"; readlink /proc/self/fd/0; readlink /proc/self/fd/2; echo $PPID; } > out.tmp;"
                " mv out.tmp out");
    const std::vector<std::string> hostile{"a b", "\"quoted\" 'too'", "$(touch pwned)", "x;touch pwned2", "中文 名",
                                           "-y"};
    std::vector<std::string> argv{"./tool"};
    argv.insert(argv.end(), hostile.begin(), hostile.end());
    LinuxProcessLauncher launcher;
    ASSERT_TRUE(launcher.LaunchDetached(argv));
    ASSERT_TRUE(WaitFor([] { return fs::exists("out"); }));
    std::istringstream lines(Read("out"));
    std::string line;
    for (const auto& expected : hostile) {
        std::getline(lines, line);
        EXPECT_EQ(line, expected);
    }
    std::getline(lines, line);
    EXPECT_EQ(line, "/dev/null") << "stdin";
    std::getline(lines, line);
    EXPECT_EQ(line, "/dev/null") << "stderr is no pipe that could stall";
    std::getline(lines, line);
    EXPECT_NE(std::stoi(line), ::getpid()) << "adopted by another, never our child";
    EXPECT_FALSE(fs::exists("pwned") || fs::exists("pwned2"));
    EXPECT_TRUE(WaitFor([] { return ChildrenOfThisProcess().empty(); })) << "no zombie left behind";
}

TEST(LinuxProcessLauncher, BoundedLaunchesNeverRunMoreThanTheirSlots) {
    struct Case {
        int slots;
        int launches;
    };
    for (const Case& c : {Case{1, 3}, Case{2, 5}}) {
        TempInstallation install;
        WriteScript("work", "echo s >> log; sleep 0.2; echo e >> log");
        LinuxProcessLauncher launcher(install.RuntimeFolder() / "extraction", c.slots);
        for (int i = 0; i < c.launches; ++i) ASSERT_TRUE(launcher.LaunchDetached({"./work"}));
        ASSERT_TRUE(WaitFor([&] { return Read("log").size() == static_cast<std::size_t>(4 * c.launches); }));
        int running = 0, most = 0;
        for (char c2 : Read("log")) {
            if (c2 == 's') most = std::max(most, ++running);
            if (c2 == 'e') --running;
        }
        EXPECT_EQ(most, std::min(c.slots, c.launches)) << c.slots << " slots";
    }
}

TEST(LinuxProcessLauncher, ShellOpenTakesOnlyExistingFilesAndWebAddresses) {
    TempInstallation install;
    fs::create_directory("bin");
    WriteScript("bin/xdg-open", "printf '%s\\n' \"$@\" >> \"$OPENED\"");
    const std::string path = (fs::current_path() / "bin").string() + ":" + std::getenv("PATH");
    const std::string previous = std::getenv("PATH");
    setenv("PATH", path.c_str(), 1);
    setenv("OPENED", (fs::current_path() / "opened").c_str(), 1);
    std::ofstream("help file.chm") << "x";
    LinuxProcessLauncher launcher;
    for (const char* refused : {"", "missing.chm", "ftp://host/x", "javascript:alert(1)", "http://", "http://a b",
                                "https://host/\x01", "file:///etc/passwd", "-rf"})
        EXPECT_FALSE(launcher.ShellOpen(refused)) << refused;
    for (const char* accepted : {"https://example.com/a?b=c", "HTTP://example.com", "help file.chm"})
        EXPECT_TRUE(launcher.ShellOpen(accepted)) << accepted;
    const auto linesOf = [](const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);) lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const std::vector<std::string> expected{(fs::current_path() / "help file.chm").string(), "HTTP://example.com",
                                            "https://example.com/a?b=c"};
    EXPECT_TRUE(WaitFor([&] { return linesOf(Read("opened")) == expected; })) << Read("opened");
    setenv("PATH", previous.c_str(), 1);
}
