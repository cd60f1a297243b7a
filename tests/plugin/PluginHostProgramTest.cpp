// The plug-in host program replays a scripted session against the built plug-in.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <sstream>

#include "tests/support/TempInstallation.h"

namespace fs = std::filesystem;

namespace {

// Runs the program with the arguments in the current folder; its standard output and exit code.
std::pair<std::string, int> RunProgram(const std::vector<std::string>& arguments) {
    int channel[2];
    if (pipe(channel) != 0) return {"", -1};
    const pid_t child = fork();
    if (child == 0) {
        dup2(channel[1], STDOUT_FILENO);
        close(channel[0]);
        close(channel[1]);
        // The pointers borrow from the caller's strings, and execv needs the null entry to find
        // the end of the list.
        std::vector<char*> argv;
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv failed. _exit skips the exit handlers and stream buffers copied
        // from the test process.
        _exit(127);
    }
    // While the parent holds a write end, the read loop below would never see the end of the
    // output.
    close(channel[1]);
    std::string output;
    std::array<char, 4096> buffer{};
    // Drains the pipe before waiting; a child with more output than the pipe holds would otherwise
    // block while the parent waits for it.
    for (ssize_t got; (got = read(channel[0], buffer.data(), buffer.size())) > 0;) output.append(buffer.data(), got);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit code and gives -1, with the output read so far.
    return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace

TEST(PluginHostProgram, PrintsEveryCallOfAScriptedSession) {
    TempInstallation install;
    fs::create_directories("plugins/VeskPlugin/locale");
    // The child inherits the current folder, so the plug-in and its string files are laid out
    // relative to it.
    fs::copy_file(fs::path(VESK_PLUGIN_DIR) / "VeskPlugin.so", "plugins/VeskPlugin.so");
    for (const char* file : {"en.txt", "zh.txt"})
        fs::copy_file(SourceDir() / "VeskPlugin/locale" / file, fs::path("plugins/VeskPlugin/locale") / file);

    const auto [output, exitCode] = RunProgram({PLUGIN_HOST_PROGRAM, SourceDir() / "tests/plugin/data/session.script"});

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(output, ReadFile(SourceDir() / "tests/plugin/data/session.expected"));
}

TEST(PluginHostProgram, StopsAtTheFirstCommandItCannotRun) {
    TempInstallation install;
    std::ofstream("bad.script") << "scene Game\nload Missing\nswitch Game\n";
    const auto [output, exitCode] = RunProgram({PLUGIN_HOST_PROGRAM, "bad.script"});
    EXPECT_EQ(exitCode, 1);
    // Each command is echoed before it runs: "load Missing" is printed and fails, and "switch
    // Game" is never reached.
    EXPECT_EQ(output, "> scene Game\n> load Missing\n");
}
