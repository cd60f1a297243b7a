#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/LinuxProcessLauncher.h"
#include "tests/support/MainWindowRelay.h"
#include "tests/support/TempInstallation.h"

// An installation with the built recorder and ffmpeg in it, and a window titled "Vomicam" there
// (through the relay) that records what the recorder sends it, as the main program's would.
class RecorderFixture {
public:
    struct Received {
        std::uint32_t message;
        std::uint64_t wParam;
    };

    RecorderFixture();
    ~RecorderFixture();

    // Serves our window until the condition holds or the (generous) limit has passed.
    bool PumpUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(60));
    // Serves our window for a while, for things that must not happen.
    void PumpFor(std::chrono::milliseconds time);
    int Count(std::uint32_t message) const;
    // Starts ./KestroSr and waits for its window; its error output goes to errorLog if given.
    bool StartRecorder(const std::filesystem::path& errorLog = {});
    std::optional<std::int64_t> SendToRecorder(std::uint32_t message);
    void WriteProfile(const char16_t* section, const char16_t* key, const std::u16string& value);
    // The window titled "Vomicam" goes, as when the program ends.
    void CloseMainWindow();

    TempInstallation install;
    std::unique_ptr<platform_linux::LinuxDesktop> desktop;
    platform_linux::LinuxProcessLauncher launcher;
    std::unique_ptr<ports::ChildProcess> recorder;
    std::optional<ports::WindowId> ownWindow;
    std::unique_ptr<MainWindowRelay> relay;
    std::vector<Received> received;
};

// Width, height and duration in seconds of a recording's video, by ffprobe; zeros when unreadable.
struct VideoFacts {
    int width = 0;
    int height = 0;
    double seconds = 0;
};
VideoFacts Probe(const std::filesystem::path& file);

// The process state letter from /proc, 0 when gone; a process's children; and those of them
// that are an ffmpeg, the recorder's capture (its sound feeds are children too).
char StateOf(pid_t pid);
std::vector<pid_t> ChildrenOf(pid_t pid);
std::vector<pid_t> CapturesOf(pid_t recorder);
