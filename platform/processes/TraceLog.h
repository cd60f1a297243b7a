#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "JobBatch.h"

namespace processes {

// The trace of a helper program that works for the pool folder given: beside the pool, in the
// runtime folder.
std::filesystem::path TraceFileOf(const std::filesystem::path& poolFolder, std::string_view program);

// What a job runner traces of a job that did not end well: one that could not be started (no
// status) or that ended with a status other than 0.
std::string JobFailureLine(const BatchJob& job, std::optional<int> status);

// A small log a player can send when something went wrong behind the program's back: what the
// recorder and the job runner report (a capture that would not start, a hotkey that cannot be
// observed, an ffmpeg that ended badly), a line each with the time (UTC). Bounded: once it passes
// kMaxBytes it becomes <file>.old, replacing the one before, and a new one begins. A line is one
// appending write, so processes sharing a log never split one another's lines. Nothing is
// reported when the log cannot be written. Any thread.
class TraceLog {
public:
    // No file: a log that keeps nothing.
    explicit TraceLog(std::filesystem::path file = {});
    void Append(std::string_view line) const;
    const std::filesystem::path& File() const { return m_file; }

    static constexpr std::uintmax_t kMaxBytes = 256 * 1024;

private:
    std::filesystem::path m_file;
};

}  // namespace processes
