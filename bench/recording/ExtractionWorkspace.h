/*
 * Builds a scratch folder laid out like an installation, makes it the current directory, and
 * undoes both when the object is destroyed. SystemProgram finds the program to link in as
 * "./ffmpeg", and EvenMarks supplies the marks to cut. The current directory belongs to the whole
 * process, so relative paths lead into the scratch folder only while the workspace lives.
 */
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "KESTROUI/recording/ClipExtraction.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "platform/profile/ProfileFiles.h"
#include "tests/support/FixedLocalTime.h"
#include "tests/support/FixedSystemInfo.h"

// What the extraction benchmarks share: a scratch installation with "./ffmpeg" and marks.

inline constexpr std::int64_t kRequested = 1'700'000'000;

// A scratch installation folder, the current directory while it lives, whose "./ffmpeg" is
// the given program.
class ExtractionWorkspace {
public:
    explicit ExtractionWorkspace(const std::filesystem::path& ffmpeg) : m_previous(std::filesystem::current_path()) {
        // mkdtemp replaces the six X in place, so the pattern has to be a writable string and
        // holds the real name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "vomicam-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder");
        m_root = pattern;
        std::filesystem::create_directories(m_root / "profiles");
        std::filesystem::create_directories(m_root / "kestroTemp");
        std::filesystem::create_symlink(ffmpeg, m_root / "ffmpeg");
        std::filesystem::current_path(m_root);
        m_settings.WriteSavePath(u"kestroTemp/kestro.mp4");
    }
    ~ExtractionWorkspace() {
        // Leave the folder before removing it. The error code keeps a failed removal from throwing
        // out of the destructor.
        std::filesystem::current_path(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    ExtractionWorkspace(const ExtractionWorkspace&) = delete;
    ExtractionWorkspace& operator=(const ExtractionWorkspace&) = delete;
    const std::filesystem::path& Root() const { return m_root; }
    const settings::SettingsFiles& Settings() const { return m_settings; }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_root;
    ProfileFiles m_profiles;
    // Takes m_profiles, so it must stay declared after it.
    const settings::SettingsFiles m_settings{m_profiles, settings::Installation(".")};
};

// Marks spread over the first 106 s of a recording.
inline recording::Marks EvenMarks(int count) {
    // Slot 0 holds the requested time and the marks start at slot 1. Mark 1 falls at 30 s, mark 19
    // at 30 + 72 = 102 s, and mark 20 wraps (76 % 76 = 0) back to 30 s.
    recording::Marks marks;
    marks.times[0] = kRequested;
    for (int i = 1; i <= count && i <= recording::kMaxMarks; ++i)
        marks.times[static_cast<std::size_t>(i)] = kRequested + 30 + 4 * (i - 1) % 76;
    marks.count = count;
    return marks;
}

// The first folder that has the program wins; PATH is not consulted.
inline std::filesystem::path SystemProgram(const char* name) {
    for (const char* folder : {"/usr/bin", "/bin", "/usr/local/bin"})
        if (std::filesystem::exists(std::filesystem::path(folder) / name)) return std::filesystem::path(folder) / name;
    throw std::runtime_error(std::string(name) + " is not installed");
}
