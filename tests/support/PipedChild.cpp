/*
 * Starts the child with its standard output on a pipe, keeps the reading end for ReadLine, and
 * ends and reaps the child on destruction.
 */
#include "PipedChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

std::string PeerPath(const std::filesystem::path& path) { return path.string(); }

PipedChild::PipedChild(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    // O_CLOEXEC keeps both ends out of started programs; the copy that dup2 makes on standard
    // output stays open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const int spawned = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this end stayed open here, reading would never meet the end of the output.
    close(pipeFds[1]);
    m_stdout = pipeFds[0];
    if (spawned != 0) {
        // The destructor does not run after a throwing constructor.
        close(m_stdout);
        throw std::runtime_error("cannot start " + arguments[0]);
    }
}

PipedChild::~PipedChild() {
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
    close(m_stdout);
}

std::string PipedChild::ReadLine(int timeoutMs) {
    std::string line;
    char c = 0;
    while (true) {
        pollfd ready{m_stdout, POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0) return line;
        // Reading single bytes leaves whatever follows the newline for the next call.
        if (read(m_stdout, &c, 1) != 1 || c == '\n') return line;
        line += c;
    }
}
