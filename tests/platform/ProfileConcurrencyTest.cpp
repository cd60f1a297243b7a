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

}  // namespace
