#include "StandInService.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

extern char** environ;

namespace {

// One line from the pipe, waiting at most timeoutMs for it.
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

std::filesystem::path StandInServiceProgram() { return VOMICAM_SERVICE_PROGRAM; }

StandInService::StandInService(const std::string& host, const std::filesystem::path& configuration,
                               const std::vector<User>& users, const std::vector<std::string>& extraOptions) {
    std::string pattern = (std::filesystem::temp_directory_path() / "standin-service-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_folder = pattern;
    m_control = m_folder / "control.ini";
    const auto userFile = m_folder / "users.txt";
    {
        std::ofstream out(userFile, std::ios::binary);
        for (const auto& user : users)
            out << user.name << '\t' << user.passwordMd5 << '\t' << user.nickname << '\n';
    }
    Control("");

    std::vector<std::string> arguments = {StandInServiceProgram().string(), "--config", configuration.string(),
                                          "--host", host, "--users", userFile.string(), "--control",
                                          m_control.string()};
    arguments.insert(arguments.end(), extraOptions.begin(), extraOptions.end());
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    m_stdout = pipeFds[0];
    if (spawned != 0) throw std::runtime_error("cannot start " + arguments[0]);
    const std::string line = ReadLine(m_stdout, 10000);
    if (line.rfind("listening on", 0) != 0) throw std::runtime_error("the stand-in service did not start: " + line);
}

StandInService::~StandInService() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    if (m_stdout >= 0) close(m_stdout);
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

void StandInService::Control(const std::string& text) const {
    const auto temporary = m_control.string() + ".new";
    std::ofstream(temporary, std::ios::binary | std::ios::trunc) << text;
    std::filesystem::rename(temporary, m_control);
}

std::string StandInService::Output() {
    std::string output;
    for (std::string line; !(line = ReadLine(m_stdout, 0)).empty();) output += line + "\n";
    return output;
}
