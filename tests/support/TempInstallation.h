#pragma once
#include <filesystem>
#include <string>

// A fresh installation folder for one test: profiles/, VKS/, VKS/DIRECT/ and the shipped
// vomicam.ini, plus this test's own runtime, data and system-drive folders, which the platform
// layer's override variables point at. Removed again on destruction.
// The program's logic reaches it through its root; a test that starts programs which read their
// installation from the current folder (the recorder, ffmpeg in the current folder) enters it
// as the current folder, and the previous one is restored on destruction.
class TempInstallation {
public:
    enum class CurrentFolder { Enter, Keep };
    explicit TempInstallation(CurrentFolder current = CurrentFolder::Enter);
    ~TempInstallation();
    TempInstallation(const TempInstallation&) = delete;
    TempInstallation& operator=(const TempInstallation&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    std::filesystem::path RecorderProfile() const { return m_root / "profiles/kestro.ini"; }
    std::filesystem::path MainStateFile() const { return m_root / "VKS/1B9C3E4C1C9AB1FE.VKS"; }
    std::filesystem::path AccountStateFile() const { return m_root / "VKS/AE2E42C76ADA3F40.VKS"; }
    std::filesystem::path ConfigurationFile() const { return m_root / "vomicam.ini"; }
    std::filesystem::path SystemDrive() const { return m_root / "drive"; }
    std::filesystem::path DataFolder() const { return m_root / "data"; }
    std::filesystem::path RuntimeFolder() const { return m_root / "run"; }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_root;
};

// Sets an environment variable of this process to a path, whatever its characters.
void SetVariable(const char* name, const std::filesystem::path& value);

// A new folder of its own under the test's temporary folder (under wine, which sets TEMP
// itself, the one the test launcher names), its name the prefix and a number.
std::filesystem::path NewTestFolder(const std::string& prefix);

// The source tree and build tree, from the test environment.
std::filesystem::path SourceDir();
std::filesystem::path BuildDir();
