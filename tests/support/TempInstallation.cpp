/*
 * Builds a throwaway installation folder and points this process's environment at it, so programs
 * started afterwards use the same folders. The variables are process-wide and stay set after
 * destruction, so the next installation simply overwrites them.
 */
#include "TempInstallation.h"

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as not set.
    if (!value || !*value) throw std::runtime_error(std::string(name) + " is not set; run the test through ctest");
    return value;
}

}  // namespace

void SetVariable(const char* name, const fs::path& value) {
#ifdef _WIN32
    // Widens character by character, which is enough for an ASCII name; the path's own text is
    // already wide on Windows.
    const std::wstring wideName(name, name + std::char_traits<char>::length(name));
    _wputenv_s(wideName.c_str(), value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

fs::path NewTestFolder(const std::string& prefix) {
    const char* chosen = std::getenv("VOMICAM_TEST_TEMP");
    const fs::path temporary = chosen && *chosen ? fs::path(chosen) : fs::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder = temporary / (prefix + std::to_string(random() % 1000000));
        // create_directory returns false when the folder exists, so a number another test process
        // has taken leads to a new draw.
        if (fs::create_directory(folder)) return folder;
    }
    throw std::runtime_error("no temporary folder could be made");
}

fs::path SourceDir() { return FromEnvironment("VOMICAM_SOURCE_DIR"); }
fs::path BuildDir() { return FromEnvironment("VOMICAM_BUILD_DIR"); }

TempInstallation::TempInstallation(CurrentFolder current) : m_previous(fs::current_path()) {
    m_root = NewTestFolder("install-");
    for (const char* folder : {"profiles", "VKS/DIRECT", "Help", "plugins", "drive", "data", "run"})
        fs::create_directories(m_root / folder);
    fs::permissions(RuntimeFolder(), fs::perms::owner_all);
    fs::copy_file(SourceDir() / "KESTROUI/res/vomicam.ini", ConfigurationFile());
    // copy_file carries the source's permissions over; without this a read-only source tree would
    // give a configuration that cannot be written.
    fs::permissions(ConfigurationFile(), fs::perms::owner_read | fs::perms::owner_write);
    SetVariable("VOMICAM_RUNTIME_DIR", RuntimeFolder());
    SetVariable("VOMICAM_DATA_DIR", DataFolder());
    SetVariable("VOMICAM_SYSTEM_DRIVE", SystemDrive());
    if (current == CurrentFolder::Enter) fs::current_path(m_root);
}

TempInstallation::~TempInstallation() {
    std::error_code ignored;
    // Leaves the folder before deleting it, since Windows refuses to remove a process's current
    // folder.
    fs::current_path(m_previous, ignored);
    fs::remove_all(m_root, ignored);
}
