#include "PrivateSoundServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "RealProcesses.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

pid_t Spawn(std::vector<std::string> argv, const fs::path& log) {
    std::vector<char*> pointers;
    for (auto& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void WriteClientConfiguration(const fs::path& folder) {
    std::ofstream(folder / "client.conf") << "autospawn = no\n";
    ::setenv("PULSE_CLIENTCONFIG", (folder / "client.conf").c_str(), 1);
}

}  // namespace

PrivateSoundServer::PrivateSoundServer(const fs::path& folder) : m_folder(folder) {
    fs::create_directories(folder / "runtime");
    fs::create_directories(folder / "state");
    const fs::path socket = folder / "runtime" / "native";
    std::ofstream(folder / "server.pa") << "load-module module-native-protocol-unix socket=" << socket.string()
                                        << " auth-anonymous=1\n"
                                           "load-module module-null-sink sink_name=speakers\n"
                                           "load-module module-null-sink sink_name=micwire\n"
                                           "load-module module-remap-source master=micwire.monitor source_name=mic\n"
                                           "set-default-sink speakers\n"
                                           "set-default-source mic\n";
    WriteClientConfiguration(folder);
    ::setenv("PULSE_RUNTIME_PATH", (folder / "runtime").c_str(), 1);
    ::setenv("PULSE_STATE_PATH", (folder / "state").c_str(), 1);
    ::setenv("PULSE_SERVER", ("unix:" + socket.string()).c_str(), 1);
    m_server = Spawn({"pulseaudio", "-n", "-F", (folder / "server.pa").string(), "--daemonize=no",
                      "--exit-idle-time=-1", "--use-pid-file=no", "--disallow-exit"},
                     folder / "server.log");
    if (m_server <= 0 || !WaitUntil([&] { return RunAndWait({"pactl", "info"}) == 0; }, std::chrono::seconds(20))) Kill();
}

PrivateSoundServer::~PrivateSoundServer() { Kill(); }

void PrivateSoundServer::PlayTone(const std::string& sink, int hertz, int seconds) {
    Spawn({"ffmpeg", "-nostdin", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
           "sine=frequency=" + std::to_string(hertz) + ":sample_rate=48000:duration=" + std::to_string(seconds), "-f",
           "pulse", "-device", sink, "tone"},
          m_folder / "tones.log");
}

void PrivateSoundServer::Kill() {
    if (m_server <= 0) return;
    ::kill(m_server, SIGKILL);
    ::waitpid(m_server, nullptr, 0);
    m_server = -1;
}

void NoSoundServer(const fs::path& folder) {
    fs::create_directories(folder);
    WriteClientConfiguration(folder);
    ::setenv("PULSE_SERVER", ("unix:" + (folder / "nobody-listens").string()).c_str(), 1);
}

double BandLevel(const fs::path& file, int hertz, double from, double seconds) {
    const std::string command = "ffmpeg -hide_banner -nostdin -ss " + std::to_string(from) + " -t " +
                                std::to_string(seconds) + " -i '" + file.string() +
                                "' -vn -af bandpass=f=" + std::to_string(hertz) +
                                ":width_type=h:w=40,astats -f null - 2>&1";
    FILE* output = ::popen(command.c_str(), "r");
    if (!output) return -200;
    double level = -200;
    char line[512];
    while (std::fgets(line, sizeof line, output))
        if (const char* at = std::strstr(line, "RMS level dB: ")) {
            const std::string value(at + 14);
            level = value.rfind("-inf", 0) == 0 ? -200 : std::atof(value.c_str());
        }
    ::pclose(output);
    return level;
}
