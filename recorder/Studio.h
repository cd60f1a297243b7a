#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "recorder/obsapi/PluginHost.h"

namespace recorder {

// Relative to the installation folder, the recorder's current directory.
inline constexpr char kPluginFolder[] = "./plugins";
inline constexpr char kPluginDataFolder[] = "./pluginData";

// What the recorder records from: its scenes, a desktop-audio and a microphone source with
// their levels, and the plug-ins that listen to them, hosted through the plug-in host library.
class Studio {
public:
    // Our scenes, by index as the scene message carries it; the first is current at start.
    static const std::vector<std::wstring>& SceneNames();
    static std::optional<int> SceneIndexOf(const std::string& name);

    enum class Source { Desktop = 0, Mic = 1 };
    struct Volumes {
        double desktop = 1.0;  // what reaches the recording: the level, or 0 while muted
        double mic = 1.0;
        bool operator==(const Volumes&) const = default;
    };

    // Sets up the scenes and the host's data folder (plug-ins keep their settings there).
    explicit Studio(const std::filesystem::path& dataFolder);
    // Unloads every plug-in, last loaded first.
    ~Studio();
    Studio(const Studio&) = delete;
    Studio& operator=(const Studio&) = delete;

    // Loads every plug-in library in the folder, in name order; the reason for each one that fails.
    std::vector<std::string> LoadPlugins(const std::filesystem::path& folder);
    // Loads one; the reason when it fails.
    std::optional<std::string> LoadPlugin(const std::filesystem::path& folder, const std::string& name);
    // Unloads all and loads them again, so they take up their changed settings.
    std::vector<std::string> ReloadPlugins(const std::filesystem::path& folder);
    obs_host::Plugin* Find(const std::string& name) const { return m_host.Find(name); }

    // The user's actions; the plug-ins hear of each. False for a scene or source we lack.
    bool SwitchScene(int index);
    bool SetVolume(int source, double level);
    bool ToggleMute(int source);

    Volumes CurrentVolumes() const;

private:
    obs_host::PluginHost m_host;
};

}  // namespace recorder
