/*
 * Starts real programs and observes them through /proc and the ffmpeg tools. RunAndWait carries
 * the short-lived calls: making a recording, probing a file, finding ffmpeg. StartLogged instead
 * returns at once with the process id, and a test can then poll with WaitUntil for what it
 * expects. The ids that ProcessesWorkingIn finds can go straight to ResidentBytes.
 */
#include "RealProcesses.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;


namespace fs = std::filesystem;

int RunAndWait(const std::vector<std::string>& argv, std::string* output) {
    std::vector<char*> pointers;
    for (const auto& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    // A file, unlike a pipe, cannot fill up and block the child while we wait for it. The name
    // holds only this process's id, so calls that collect output must not overlap within one
    // process.
    const fs::path outFile = fs::temp_directory_path() / ("run-" + std::to_string(::getpid()) + ".out");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output ? outFile.c_str() : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // -1 means that the program could not be started or, at the end, that a signal ended it; an
    // exit code is never negative.
    if (failed) return -1;
    int status = 0;
    // A signal may interrupt the wait, which then has to be taken up again.
    while (::waitpid(pid, &status, 0) < 0) {
    }
    if (output) {
        std::ifstream in(outFile);
        std::ostringstream text;
        text << in.rdbuf();
        *output = text.str();
        fs::remove(outFile);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The program is given as a path and not searched on PATH; a null environment passes on our own.
// Returns the process id, or -1 when the start failed. Nothing here waits for the child, so the
// caller has to reap it.
int StartLogged(const std::filesystem::path& program, const std::filesystem::path& log, char* const* environment) {
    const std::string name = program.string(), logName = log.string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logName.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Both streams open the log separately; O_APPEND puts each write at the end, so neither
    // overwrites the other or what an earlier run logged.
    posix_spawn_file_actions_addopen(&actions, 2, logName.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    char* argv[] = {const_cast<char*>(name.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, name.c_str(), &actions, nullptr, argv, environment ? environment : environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The condition is tried before the clock is read, so it gets at least one chance even with a
    // timeout of zero.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::vector<int> ProcessesWorkingIn(const fs::path& folder) {
    std::vector<int> found;
    std::error_code error;
    // The cwd links in /proc name the resolved folder, so symbolic links in the given path must be
    // resolved before comparing.
    const fs::path wanted = fs::canonical(folder, error);
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Only the all-digit names in /proc are processes; our own is left out.
        if (name.find_first_not_of("0123456789") != std::string::npos || std::stoi(name) == ::getpid()) continue;
        std::error_code unreadable;
        // A process of another user, or one that has just ended, may be unreadable; it yields an
        // empty path and is passed over.
        if (fs::read_symlink(entry.path() / "cwd", unreadable) == wanted) found.push_back(std::stoi(name));
    }
    return found;
}

fs::path SyntheticRecording(const fs::path& folder, int seconds, int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // The name carries the parameters: 5 seconds at 640 by 360 gives synthetic-5s-640x360.mp4. A
    // file of that name is reused as it is, so a change to the ffmpeg arguments below does not
    // reach recordings already made.
    const fs::path file = folder / ("synthetic-" + std::to_string(seconds) + "s-" + size + ".mp4");
    if (fs::exists(file)) return file;
    fs::create_directories(folder);
    // ffmpeg writes under a name of its own, so nobody finds a half-written file under the final
    // one. It lies in the same folder because a rename cannot cross file systems.
    const fs::path partial = folder / ("partial-" + std::to_string(::getpid()) + ".mp4");
    const int status = RunAndWait({"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i",
                                   "testsrc=size=" + size + ":rate=30", "-f", "lavfi", "-i", "sine=frequency=440",
                                   "-t", std::to_string(seconds), "-c:v", "libx264", "-preset", "ultrafast",
                                   "-pix_fmt", "yuv420p", "-c:a", "aac", partial.string()});
    if (status != 0) throw std::runtime_error("ffmpeg could not make the synthetic recording");
    fs::rename(partial, file);  // atomic: a concurrent maker's file is as good as ours
    return file;
}

std::optional<int> FrameCount(const fs::path& file) {
    std::string out;
    if (RunAndWait({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                    "stream=nb_read_frames", "-of", "csv=p=0", file.string()},
                   &out) != 0)
        return std::nullopt;
    try {
        // stoi stops at the newline after the number; output without a leading number throws and
        // counts as no answer.
        return std::stoi(out);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::pair<int, int>> PictureSize(const fs::path& file) {
    std::string out;
    // A picture's name is a name, never a number pattern, whatever '%' it holds.
    if (RunAndWait({"ffprobe", "-v", "error", "-pattern_type", "none", "-select_streams", "v:0", "-show_entries",
                    "stream=width,height", "-of", "csv=p=0:s=x", file.string()},
                   &out) != 0)
        return std::nullopt;
    int w = 0, h = 0;
    // Expects text such as "640x360"; both numbers must be there.
    if (std::sscanf(out.c_str(), "%dx%d", &w, &h) != 2) return std::nullopt;
    return std::make_pair(w, h);
}

std::uint64_t ResidentBytes(const std::vector<int>& processes) {
    std::uint64_t total = 0;
    for (const int pid : processes) {
        // A process that has ended has no status file; the stream fails to open and adds nothing.
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        // From "VmRSS: 1234 kB" stoull skips the blanks, reads 1234 and stops at the unit, giving
        // 1263616 bytes. Pages that processes share are counted once for each of them.
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0) total += std::stoull(line.substr(6)) * 1024;
    }
    return total;
}

void InstallFfmpegIn(const fs::path& folder) {
    std::string path;
    // command is built into the shell, so it has to be run through sh.
    RunAndWait({"sh", "-c", "command -v ffmpeg"}, &path);
    while (!path.empty() && (path.back() == '\n' || path.back() == ' ')) path.pop_back();
    if (path.empty()) throw std::runtime_error("ffmpeg is not installed");
    // Throws when the folder already holds an entry named ffmpeg.
    fs::create_symlink(path, folder / "ffmpeg");
}

fs::path JobRunnerProgram() {
    const fs::path copy = fs::current_path() / "vomicam-jobs";
    // Copied only the first time; a copy already in the working folder is used as it is.
    if (!fs::exists(copy)) fs::copy_file(VOMICAM_JOB_RUNNER, copy);
    return copy;
}

bool BatchesPendingIn(const fs::path& poolFolder) {
    std::error_code error;
    // A folder that is missing or cannot be read sets error, which ends the loop, and counts as
    // having no batches.
    for (fs::directory_iterator it(poolFolder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".batch") return true;
    return false;
}
