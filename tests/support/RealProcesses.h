#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Helpers for tests and benchmarks that run the real outside programs.

// Runs argv[0] (looked up in PATH) with stdin and stdout from and to /dev/null and waits;
// its exit status, or -1. Its error output is returned in errors when given.
int RunAndWait(const std::vector<std::string>& argv, std::string* output = nullptr);
// Starts the program (a path) with stdin from /dev/null and its output and errors appended to
// the log, in the environment given (this process's when none); its process number, or -1.
int StartLogged(const std::filesystem::path& program, const std::filesystem::path& log,
                char* const* environment = nullptr);
// Polls the condition until it holds or the time is up.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
// Process numbers of every other process whose current folder is this one.
std::vector<int> ProcessesWorkingIn(const std::filesystem::path& folder);
// A recording made with ffmpeg's test sources (moving picture, tone, 30 frames a second), kept
// in the cache folder: later calls, also from other processes, reuse it.
std::filesystem::path SyntheticRecording(const std::filesystem::path& cacheFolder, int seconds, int width, int height);
// Resident memory of the processes, in bytes, as the system counts it now.
std::uint64_t ResidentBytes(const std::vector<int>& processes);
// Video frames in a file and the picture size of its first video stream; nothing when ffprobe
// cannot read it.
std::optional<int> FrameCount(const std::filesystem::path& file);
std::optional<std::pair<int, int>> PictureSize(const std::filesystem::path& file);
// Links "ffmpeg" in the folder to the system's ffmpeg.
void InstallFfmpegIn(const std::filesystem::path& folder);
// The built job runner, which the real launcher hands its batches to, copied into the current
// folder: it runs only in its own folder, as it does in an installation.
std::filesystem::path JobRunnerProgram();
// Whether a batch handed to a job pool in this folder has not ended yet: from the moment the
// launch returns until the runner has seen its last job end.
bool BatchesPendingIn(const std::filesystem::path& poolFolder);
