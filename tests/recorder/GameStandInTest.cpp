#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "RecorderFixture.h"
#include "tests/support/VirtualDisplay.h"

extern char** environ;

namespace {

const std::u16string kGameClass = u"RiotWindowClass";
const std::u16string kGameTitle = u"League of Legends (TM) Client";

// Takes the arguments by value because argv needs writable char pointers. These point into the
// strings, so the vector must not change before the spawn. Returns -1 when the program cannot be
// started.
pid_t StartGame(std::vector<std::string> arguments) {
    std::string program = LOLGAME_PROGRAM;
    std::vector<char*> argv{program.data()};
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The tests' own Qt runs offscreen; the game's window goes to the display.
    std::vector<std::string> variables{"QT_QPA_PLATFORM=xcb"};
    // Copies the environment without its own QT_QPA_PLATFORM entry, since two entries of one name
    // would leave it open which one counts.
    for (char** variable = environ; *variable; ++variable)
        if (std::string_view(*variable).rfind("QT_QPA_PLATFORM=", 0) != 0) variables.emplace_back(*variable);
    // The pointers are collected once the strings are complete; adding a string later could move
    // the others and leave pointers to freed memory.
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    return ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid : -1;
}

// Ends a game the test left running, so none outlives it.
struct GameGuard {
    // Must be 0 or less once the process has been collected: its number may then belong to another
    // process, which the kill would hit.
    pid_t pid;
    ~GameGuard() {
        if (pid > 0 && ::kill(pid, SIGKILL) == 0) ::waitpid(pid, nullptr, 0);
    }
};

// With WNOHANG waitpid gives 0 while the game runs, its pid once when it has ended, and -1 from
// then on. So this is true a single time per process and collects it.
bool Ended(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

TEST(GameStandIn, OwnsTheGameWindowUntilToldToGo) {
    RecorderFixture fixture;
    const pid_t game = StartGame({"0"});
    ASSERT_GT(game, 0);
    std::optional<ports::WindowId> window;
    // The assignment inside the condition keeps the window's id for the message below.
    ASSERT_TRUE(fixture.PumpUntil([&] { return (window = fixture.desktop->FindWindow(kGameClass, kGameTitle)).has_value(); }));
    // A part of the title is not enough to find the window.
    EXPECT_FALSE(fixture.desktop->FindWindow(kGameClass, u"League of Legends"));
    EXPECT_EQ(fixture.desktop->SendMessage(*window, 16, 0, 0), 0);  // WM_CLOSE
    EXPECT_TRUE(fixture.PumpUntil([&] { return Ended(game); }));
    EXPECT_FALSE(fixture.desktop->FindWindow(kGameClass, u""));
}

TEST(GameStandIn, GoesByItselfAfterTheGivenTime) {
    RecorderFixture fixture;
    const pid_t game = StartGame({"1"});
    ASSERT_GT(game, 0);
    EXPECT_TRUE(fixture.PumpUntil([&] { return fixture.desktop->FindWindow(kGameClass, kGameTitle).has_value(); }));
    EXPECT_TRUE(fixture.PumpUntil([&] { return Ended(game); }));
    EXPECT_FALSE(fixture.desktop->FindWindow(kGameClass, kGameTitle));
}

TEST(GameStandIn, OnTheDisplayItShowsTheGameAndItsButtonEndsIt) {
    if (!std::filesystem::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    // The display must be up before the game starts, because its xcb platform needs a server to
    // connect to.
    VirtualDisplay display("640x480x24");
    ASSERT_TRUE(display.Running());
    RecorderFixture fixture;
    const pid_t game = StartGame({"--window"});
    ASSERT_GT(game, 0);
    GameGuard guard{game};
    ASSERT_TRUE(fixture.PumpUntil([&] { return display.HasWindowTitled("League of Legends (TM) Client"); }));
    EXPECT_TRUE(fixture.desktop->FindWindow(kGameClass, kGameTitle).has_value());
    // The button sits in the bottom-right corner.
    ASSERT_TRUE(display.ClickNearBottomRight("League of Legends (TM) Client", 40, 25));
    const bool ended = fixture.PumpUntil([&] { return Ended(game); });
    EXPECT_TRUE(ended) << "the button did not end the game";
    if (ended) guard.pid = 0;
    EXPECT_FALSE(fixture.desktop->FindWindow(kGameClass, u""));
}

TEST(GameStandIn, RefusesWhatItDoesNotKnow) {
    // A negative time, a word, two times, an option given twice and an unknown option.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"-1"}, {"soon"}, {"1", "2"},
                                                      {"--window", "--window"}, {"--frame"}}) {
        const pid_t game = StartGame(arguments);
        ASSERT_GT(game, 0);
        GameGuard guard{game};
        int status = 0;
        // Waits without a limit, so a program that accepted such arguments and kept running would
        // hold the test here.
        ASSERT_EQ(::waitpid(game, &status, 0), game);
        guard.pid = 0;
        // The exit code means something only after a normal exit, so that is asked first; 2 stands
        // for refused arguments.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << arguments.front();
    }
}
