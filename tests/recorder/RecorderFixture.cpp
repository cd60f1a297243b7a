/*
 * Starts the built recorder as a child process in a temporary installation and gives tests a
 * window to receive its messages. The constructor must finish the folder, the profile and our
 * window before StartRecorder runs. From then on waiting goes through PumpUntil, which dispatches
 * desktop messages between checks of its condition, while the window's handler appends to received
 * and Count reads from it. The free functions judge the recorder from outside, by ffprobe on its
 * file and by /proc for its processes.
 */
#include "RecorderFixture.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "KestroSrMessages.h"
#include "platform/profile/PrivateProfile.h"

namespace fs = std::filesystem;

RecorderFixture::RecorderFixture() {
    fs::copy_file(KESTROSR_PROGRAM, install.Root() / "KestroSr");  // it runs only in its own folder
    fs::create_symlink("/usr/bin/ffmpeg", install.Root() / "ffmpeg");
    WriteProfile(u"Video", u"BaseWidth", u"160");
    WriteProfile(u"Video", u"BaseHeight", u"120");
    WriteProfile(u"Video", u"FPS", u"10");
    desktop = platform_linux::LinuxDesktop::Open(install.RuntimeFolder());
    // The handler captures this, so the fixture must stay at its address while the window is
    // registered; it drops the third argument and answers every message with 0.
    ownWindow = desktop->RegisterWindow(kRelayTargetClass, u"", [this](std::uint32_t message, std::uint64_t w, std::uint64_t) {
        received.push_back({message, w});
        return std::int64_t{0};
    });
    relay = std::make_unique<MainWindowRelay>(install.Root(), launcher, *desktop);
}

RecorderFixture::~RecorderFixture() {
    // This runs before the members are destroyed, so the recorder is ended while its folder and
    // the desktop still exist.
    if (recorder) recorder->Terminate();
}

void RecorderFixture::CloseMainWindow() {
    if (ownWindow) desktop->UnregisterWindow(*ownWindow);
    ownWindow.reset();
    relay.reset();
}

void RecorderFixture::WriteProfile(const char16_t* section, const char16_t* key, const std::u16string& value) {
    profile::WritePrivateProfileStringW(section, key, value, install.RecorderProfile());
}

// The condition is tested before the clock, so one that already holds succeeds without dispatching
// anything, and one met by the last dispatch still counts after the limit.
bool RecorderFixture::PumpUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // A poll ends after 20 ms even without a message, so conditions on the clock or on a
        // child's exit are tested again too.
        pollfd wait{desktop->WaitDescriptor(), POLLIN, 0};
        ::poll(&wait, 1, 20);
        desktop->DispatchPending();
    }
    return true;
}

void RecorderFixture::PumpFor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    // The default limit still applies, so a time above 60 seconds would be cut to that.
    PumpUntil([&] { return std::chrono::steady_clock::now() > end; });
}

int RecorderFixture::Count(std::uint32_t message) const {
    int count = 0;
    // Nothing empties received, so a count covers the fixture's whole life and a wait for 1 fits
    // the first recording only.
    for (const auto& one : received) count += one.message == message;
    return count;
}

bool RecorderFixture::StartRecorder(const fs::path& errorLog) {
    // The recorder inherits our error output: point it at the log for the moment of the start.
    const int saved = errorLog.empty() ? -1 : ::dup(2);
    if (saved >= 0) {
        // Appending keeps the output of an earlier start, and the copy made on descriptor 2 does
        // not inherit close-on-exec, so it survives into the recorder.
        const int log = ::open(errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        ::dup2(log, 2);
        ::close(log);
    }
    recorder = launcher.StartHidden("./KestroSr");
    if (saved >= 0) {
        ::dup2(saved, 2);
        ::close(saved);
    }
    return recorder && PumpUntil([&] { return desktop->FindWindow(protocol::kRecorderWindowClass, u"").has_value(); });
}

std::optional<std::int64_t> RecorderFixture::SendToRecorder(std::uint32_t message) {
    const auto window = desktop->FindWindow(protocol::kRecorderWindowClass, u"");
    // An empty result never equals a number, so a missing window fails a caller's comparison with
    // 0.
    return window ? desktop->SendMessage(*window, message, 0, 0) : std::nullopt;
}

VideoFacts Probe(const fs::path& file) {
    const std::string command = "ffprobe -v error -select_streams v:0 -show_entries stream=width,height:format=duration"
                                " -of default=noprint_wrappers=1 '" + file.string() + "'";
    VideoFacts facts;
    FILE* output = ::popen(command.c_str(), "r");
    if (!output) return facts;
    char line[256];
    while (std::fgets(line, sizeof line, output)) {
        std::string text(line);
        if (text.rfind("width=", 0) == 0) facts.width = std::stoi(text.substr(6));
        if (text.rfind("height=", 0) == 0) facts.height = std::stoi(text.substr(7));
        // A duration of N/A is skipped because stod would throw on it; seconds then stays 0.
        if (text.rfind("duration=", 0) == 0 && text.find("N/A") == std::string::npos)
            facts.seconds = std::stod(text.substr(9));
    }
    ::pclose(output);
    return facts;
}

char StateOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The name in parentheses may itself hold a parenthesis, so the last one counts: in "4242
    // (KestroSr) S 1" it is at 14 and the state at 16.
    const auto close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

std::vector<pid_t> ChildrenOf(pid_t pid) {
    // The kernel lists children by thread, so these are the ones the main thread started.
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::vector<pid_t> result;
    for (pid_t child; children >> child;) result.push_back(child);
    return result;
}

std::vector<pid_t> CapturesOf(pid_t recorder) {
    std::vector<pid_t> captures;
    for (const pid_t child : ChildrenOf(recorder)) {
        std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
        std::string name;
        // A child that ended since the listing has no comm to read and is passed over.
        if (std::getline(comm, name) && name == "ffmpeg") captures.push_back(child);
    }
    return captures;
}
