#include "TempInstallation.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) throw std::runtime_error(std::string(name) + " is not set; run the test through ctest");
    return value;
}

}  // namespace

fs::path SourceDir() { return FromEnvironment("VOMICAM_SOURCE_DIR"); }
fs::path BuildDir() { return FromEnvironment("VOMICAM_BUILD_DIR"); }

TempInstallation::TempInstallation(CurrentFolder current) : m_previous(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / "install-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    for (const char* folder : {"profiles", "VKS/DIRECT", "Help", "plugins", "drive", "data", "run"})
        fs::create_directories(m_root / folder);
    fs::permissions(RuntimeFolder(), fs::perms::owner_all);
    fs::copy_file(SourceDir() / "KESTROUI/res/vomicam.ini", ConfigurationFile());
    fs::permissions(ConfigurationFile(), fs::perms::owner_read | fs::perms::owner_write);
    setenv("VOMICAM_RUNTIME_DIR", RuntimeFolder().c_str(), 1);
    setenv("VOMICAM_DATA_DIR", DataFolder().c_str(), 1);
    setenv("VOMICAM_SYSTEM_DRIVE", SystemDrive().c_str(), 1);
    if (current == CurrentFolder::Enter) fs::current_path(m_root);
}

TempInstallation::~TempInstallation() {
    std::error_code ignored;
    fs::current_path(m_previous, ignored);
    fs::remove_all(m_root, ignored);
}
