#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "tests/support/TempInstallation.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/Utf16.h"

namespace {

constexpr int kKeysPerWriter = 1000;

std::u16string U(const std::string& s) { return text::FromUtf8(s); }

pid_t StartWriter(int writer, const std::filesystem::path& file) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    bool ok = true;
    for (int n = 0; n < kKeysPerWriter; ++n) {
        const std::string key = "w" + std::to_string(writer) + "k" + std::to_string(n);
        ok = profile::WritePrivateProfileStringW(u"Shared", U(key), U("v" + std::to_string(n)), file) && ok;
    }
    _exit(ok ? 0 : 1);
}

// A file another process is replacing must always read as some complete version of it.
bool LooksWhole(const std::string& content) {
    static const std::regex line(R"(\[Shared\]|w[01]k\d+=v\d+)");
    if (content.empty()) return true;
    if (content.back() != '\n') return false;
    std::size_t start = 0;
    while (start < content.size()) {
        const auto end = content.find('\n', start);
        if (!std::regex_match(content.substr(start, end - start), line)) return false;
        start = end + 1;
    }
    return true;
}

TEST(ProfileConcurrency, TwoWritingProcessesLoseNoKeyAndReadersNeverSeeATornFile) {
    TempInstallation installation;
    const auto file = installation.Root() / "profiles/shared.ini";
    const pid_t writers[] = {StartWriter(0, file), StartWriter(1, file)};

    int reads = 0, torn = 0, running = 2;
    while (running > 0) {
        std::ifstream in(file, std::ios::binary);
        const std::string content(std::istreambuf_iterator<char>(in), {});
        ++reads;
        if (!LooksWhole(content)) ++torn;
        running = 0;
        for (pid_t pid : writers) running += waitpid(pid, nullptr, WNOHANG) == 0 ? 1 : 0;
    }
    for (pid_t pid : writers) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";

    int missing = 0;
    for (int writer = 0; writer < 2; ++writer)
        for (int n = 0; n < kKeysPerWriter; ++n) {
            const auto value = profile::GetPrivateProfileStringW(
                u"Shared", U("w" + std::to_string(writer) + "k" + std::to_string(n)), u"", 100, file);
            if (value != U("v" + std::to_string(n))) ++missing;
        }
    EXPECT_EQ(missing, 0);
}

// Two processes take turns over pipes: each writes a value of the same length as the last one,
// within the same clock tick as often as not, and the other's very next read must see it.
TEST(ProfileConcurrency, EveryWriteOfOneProcessIsSeenByTheOthersNextRead) {
    TempInstallation installation;
    const auto file = installation.Root() / "profiles/turns.ini";
    constexpr int kTurns = 1000;
    int toChild[2], toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const auto value = [](int turn) { return U(std::to_string(100000 + turn)); };
    // Reads what the other wrote at this turn, then writes the next turn's value.
    const auto take = [&](int in, int out, int turn, int& unseen) {
        char token = 0;
        if (::read(in, &token, 1) != 1) return false;
        if (profile::GetPrivateProfileStringW(u"Turn", u"value", u"", 100, file) != value(turn)) ++unseen;
        if (!profile::WritePrivateProfileStringW(u"Turn", u"value", value(turn + 1), file)) return false;
        return ::write(out, "x", 1) == 1;
    };
    ASSERT_TRUE(profile::WritePrivateProfileStringW(u"Turn", u"value", value(0), file));
    const pid_t child = ::fork();
    if (child == 0) {
        int unseen = 0;
        bool ok = true;
        for (int turn = 0; ok && turn < kTurns; turn += 2) ok = take(toChild[0], toParent[1], turn, unseen);
        ::_exit(ok && unseen == 0 ? 0 : 1);
    }
    int unseen = 0;
    ASSERT_EQ(::write(toChild[1], "x", 1), 1);
    for (int turn = 1; turn < kTurns; turn += 2) ASSERT_TRUE(take(toParent[0], toChild[1], turn, unseen));
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(unseen, 0) << "reads of this process that missed the other's write";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process missed a write";
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) ::close(fd);
}

}  // namespace
