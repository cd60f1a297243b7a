#include "ObjectStoreService.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace {

std::string ReadLine(int fd, int timeoutMs) {
    std::string line;
    char c = 0;
    while (true) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0) return line;
        if (read(fd, &c, 1) != 1 || c == '\n') return line;
        line += c;
    }
}

}  // namespace

ObjectStoreService::ObjectStoreService(const std::filesystem::path& configuration,
                                       const std::vector<std::string>& extraOptions) {
    std::vector<std::string> arguments = {"node", VOMICAM_OBJECTSTORE_SCRIPT, "--port", "0",
                                          "--config", configuration.string()};
    arguments.insert(arguments.end(), extraOptions.begin(), extraOptions.end());
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const int spawned = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    m_stdout = pipeFds[0];
    if (spawned != 0) throw std::runtime_error("cannot start node for the object store");
    const std::string line = ReadLine(m_stdout, 20000);
    const std::string prefix = "listening on ";
    if (line.rfind(prefix, 0) != 0) {
        Stop();
        throw std::runtime_error("the object store did not start: " + line);
    }
    m_endpointHost = line.substr(prefix.size());
}

ObjectStoreService::~ObjectStoreService() { Stop(); }

void ObjectStoreService::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    if (m_stdout >= 0) close(m_stdout);
    m_stdout = -1;
}
