// The installed program against its yardsticks, in one run:
//  - start-up to the window shown, with 10,000 old files in the save folder (on tmpfs; the
//    program runs under libfaketime 72 hours ahead, so files made now are older than the 48
//    hours of automatic deletion), against `find -delete` on the same files plus an empty Qt
//    dialog shown (bench_empty_dialog);
//  - idle memory (RSS) of the program's own process against the empty dialog, which loads the
//    same Qt modules, font and art;
//  - CPU of the program's own process over 60 s idle, without and with the game window.
// Targets: start-up at most 1.5 times, memory at most 1.3 times, idle CPU under 0.5 % of a core.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/LinuxDesktop.h"
#include "tests/support/RealProcesses.h"

// POSIX leaves this declaration to the program; Spawn reads the inherited environment through it.
extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kOldFiles = 10000;
constexpr auto kIdle = 60s;
const fs::path kFakeTime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

// All paths lie under root, so removing root at the end clears the whole run.
struct Folders {
    fs::path root;  // on tmpfs
    fs::path install, drive, data, run;
};

// Starts a child in the given directory with the inherited environment plus extra, standard output
// going to a file and the error stream dropped. Returns -1 when the start fails; otherwise the
// caller must wait for the child.
pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& extra,
            const fs::path& directory, const fs::path& output = "/dev/null") {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Inherited entries that extra redefines are left out, so each such name reaches the child
        // once, with the new value.
        if (!extra.count(entry.substr(0, entry.find('=')))) environment.push_back(entry);
    }
    for (const auto& [name, value] : extra) environment.push_back(name + "=" + value);
    std::vector<char*> envp, args;
    // Pointers are collected only once the strings are complete, as a growing vector would move
    // them. The argument list is copied because posix_spawn wants writable char pointers.
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argvCopy = argv;
    for (auto& a : argvCopy) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in order in the child before the program is executed, so a relative path
    // such as ./KESTROUI is found in this directory.
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void End(pid_t pid) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

// Creates the folder again if needed, then fills it with one-byte files whose names differ by
// their index.
void MakeOldFiles(const fs::path& folder) {
    fs::create_directories(folder);
    for (int i = 0; i < kOldFiles; ++i) std::ofstream(folder / ("12-14-09-30-" + std::to_string(i) + ".mp4")) << "x";
}

// Works on its own sorted copy. Five values give the third smallest, an even count the upper of
// the middle two; the list must not be empty.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The command name, field 2, may itself contain spaces or parentheses, so parsing starts after
    // the last closing one. Skipping that and the space makes field 3 the first one read.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    // User and system time are counted in clock ticks: at 100 ticks a second, 150 and 50 make 2.0
    // s.
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Runs the installed program and talks to its window as a separate desktop client. Start and Close
// must alternate, since m_pid holds a single process.
class Program {
public:
    // Opened on the same folder that Environment passes as the runtime directory, which is how
    // both sides meet.
    explicit Program(const Folders& f) : m_folders(f), m_desktop(platform_linux::LinuxDesktop::Open(f.run)) {}

    std::map<std::string, std::string> Environment() const {
        // The clock is shifted for the child only, and its monotonic clock is left alone, so the
        // bench's own timing is unaffected.
        return {{"VOMICAM_SYSTEM_DRIVE", m_folders.drive}, {"VOMICAM_DATA_DIR", m_folders.data},
                {"VOMICAM_RUNTIME_DIR", m_folders.run},    {"XDG_RUNTIME_DIR", m_folders.run},
                {"QT_QPA_PLATFORM", "offscreen"},          {"LD_PRELOAD", kFakeTime.string()},
                {"FAKETIME", "+72h"},                      {"FAKETIME_DONT_FAKE_MONOTONIC", "1"}};
    }
    // Starts the program; the time until its window answers (its start-up is over then).
    double Start() {
        const auto begin = Clock::now();
        m_pid = Spawn({"./KESTROUI"}, Environment(), m_folders.install);
        // Finding the window is not enough: message 0 asks for nothing, and a reply shows that the
        // program is handling messages. The wait ends after 60 s at the latest.
        WaitUntil([&] {
            const auto window = m_desktop->FindWindow(u"", u"Vomicam");
            return window && m_desktop->SendMessage(*window, 0, 0, 0).has_value();
        }, 60s);
        return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    }
    void Close() {
        // Message 16 is WM_CLOSE, so the program shuts down by its normal route instead of being
        // killed.
        if (const auto window = m_desktop->FindWindow(u"", u"Vomicam")) m_desktop->SendMessage(*window, 16, 0, 0);
        ::waitpid(m_pid, nullptr, 0);
        // Helper processes may outlive the main one; waiting for them keeps one round from
        // disturbing the next.
        WaitUntil([&] { return ProcessesWorkingIn(m_folders.install).empty(); }, 15s);
    }
    pid_t Pid() const { return m_pid; }

private:
    // Held by reference, so the folders must outlive this object.
    const Folders& m_folders;
    std::unique_ptr<platform_linux::LinuxDesktop> m_desktop;
    pid_t m_pid = -1;
};

// The yardstick's start-up: find -delete on the same files, then an empty dialog shown.
double YardstickStart(const Folders& f) {
    const auto begin = Clock::now();
    // With -delete, find removes the folder as well as the files, so MakeOldFiles has to create it
    // again for the next round.
    RunAndWait({"find", (f.drive / "kestroTemp").string(), "-delete"});
    const fs::path output = f.root / "empty-dialog.out";
    const pid_t pid = Spawn({VOMICAM_EMPTY_DIALOG, "--exit-when-shown"}, {{"QT_QPA_PLATFORM", "offscreen"}}, f.root,
                            output);
    ::waitpid(pid, nullptr, 0);
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

}  // namespace

int main() {
    if (!fs::exists(kFakeTime)) {
        std::fprintf(stderr, "bench_app needs libfaketime (%s): apt-get install libfaketime\n", kFakeTime.c_str());
        return 1;
    }
    // mkdtemp writes the unique suffix into this array, which is why it is not a pointer to a
    // literal.
    char pattern[] = "/dev/shm/vomicam-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    Folders f{pattern, fs::path(pattern) / "install", fs::path(pattern) / "drive", fs::path(pattern) / "data",
              fs::path(pattern) / "run"};
    for (const auto& folder : {f.drive, f.data, f.run}) fs::create_directories(folder);
    // A runtime directory is expected to be accessible to its owner only.
    fs::permissions(f.run, fs::perms::owner_all);
    if (RunAndWait({"cmake", "--install", VOMICAM_BUILD_DIR_AT_BUILD, "--prefix", f.install.string()}) != 0) return 1;
    std::ofstream(f.install / "VKS/1B9C3E4C1C9AB1FE.VKS") << "[07133396A7B8ED70]\nF430F640F7D42037=0\n";

    std::vector<double> program, yardstick;
    Program kestroui(f);
    for (int round = 0; round < 5; ++round) {
        MakeOldFiles(f.drive / "kestroTemp");
        program.push_back(kestroui.Start());
        // Checked before Close, so the deletion is known to have happened by the time the window
        // answered and not during shutdown.
        const bool cleared = fs::is_empty(f.drive / "kestroTemp");
        kestroui.Close();
        if (!cleared) {
            std::fprintf(stderr, "the program did not delete the old files\n");
            return 1;
        }
        // The program has just emptied the folder, so the yardstick gets an equal set of files to
        // delete.
        MakeOldFiles(f.drive / "kestroTemp");
        yardstick.push_back(YardstickStart(f));
    }
    // The median keeps one slow round, such as a first start with cold caches, from deciding the
    // result.
    const double startProgram = Median(program), startYardstick = Median(yardstick);
    std::printf("start-up, %d old files: program %.0f ms, find -delete + empty dialog %.0f ms, ratio %.2f (target <= 1.5)\n",
                kOldFiles, startProgram, startYardstick, startProgram / startYardstick);

    // Started without --exit-when-shown, so it stays open while its memory is read.
    const pid_t empty = Spawn({VOMICAM_EMPTY_DIALOG}, {{"QT_QPA_PLATFORM", "offscreen"}}, f.root);
    kestroui.Start();
    // Gives both processes time to settle before their memory is compared.
    std::this_thread::sleep_for(3s);
    const double rssProgram = static_cast<double>(ResidentBytes({kestroui.Pid()})) / (1 << 20);
    const double rssYardstick = static_cast<double>(ResidentBytes({empty})) / (1 << 20);
    End(empty);
    std::printf("idle memory: program %.1f MiB, empty dialog %.1f MiB, ratio %.2f (target <= 1.3)\n", rssProgram,
                rssYardstick, rssProgram / rssYardstick);

    double before = CpuSeconds(kestroui.Pid());
    std::this_thread::sleep_for(kIdle);
    // The counter runs from the process's start, so only the difference matters: 0.3 s of CPU time
    // over 60 s gives 0.5 %.
    const double absent = (CpuSeconds(kestroui.Pid()) - before) / static_cast<double>(kIdle.count()) * 100;
    const pid_t game = Spawn({"./LoLGame"}, {}, f.install);
    // A fresh reading leaves out the time spent between the two idle periods.
    before = CpuSeconds(kestroui.Pid());
    std::this_thread::sleep_for(kIdle);
    const double present = (CpuSeconds(kestroui.Pid()) - before) / static_cast<double>(kIdle.count()) * 100;
    End(game);
    std::printf("idle CPU over %lld s: game absent %.3f %%, game present %.3f %% of one core (target < 0.5 %%)\n",
                static_cast<long long>(kIdle.count()), absent, present);

    // The program works inside the install folder, so it has to end before the tree is removed.
    kestroui.Close();
    fs::remove_all(f.root);
    return 0;
}
