#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "StandInFixture.h"

extern char** environ;

namespace {

const std::u16string kGameClass = u"RiotWindowClass";
const std::u16string kGameTitle = u"League of Legends (TM) Client";

pid_t StartGame(const char* seconds) {
    char program[] = LOLGAME_PROGRAM;
    std::string argument = seconds;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    return ::posix_spawn(&pid, program, nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

// True just once per child: the waitpid that succeeds also reaps it, and a later call fails and
// gives false. While the child runs, WNOHANG makes waitpid return 0.
bool Ended(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

TEST(GameStandIn, OwnsTheGameWindowUntilToldToGo) {
    StandInFixture fixture;
    const pid_t game = StartGame("0");
    ASSERT_GT(game, 0);
    std::optional<ports::WindowId> window;
    ASSERT_TRUE(fixture.PumpUntil([&] { return (window = fixture.desktop->FindWindow(kGameClass, kGameTitle)).has_value(); }));
    EXPECT_FALSE(fixture.desktop->FindWindow(kGameClass, u"League of Legends"));
    EXPECT_EQ(fixture.desktop->SendMessage(*window, 16, 0, 0), 0);  // WM_CLOSE
    EXPECT_TRUE(fixture.PumpUntil([&] { return Ended(game); }));
    EXPECT_FALSE(fixture.desktop->FindWindow(kGameClass, u""));
}

TEST(GameStandIn, GoesByItselfAfterTheGivenTime) {
    StandInFixture fixture;
    const pid_t game = StartGame("1");
    ASSERT_GT(game, 0);
    EXPECT_TRUE(fixture.PumpUntil([&] { return fixture.desktop->FindWindow(kGameClass, kGameTitle).has_value(); }));
    EXPECT_TRUE(fixture.PumpUntil([&] { return Ended(game); }));
    EXPECT_FALSE(fixture.desktop->FindWindow(kGameClass, kGameTitle));
}
