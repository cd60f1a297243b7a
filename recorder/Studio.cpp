/*
 * Sets up the scenes and passes the user's scene, volume and mute actions to the plug-in host,
 * checking each index first. Scenes and audio levels are reached through free functions of
 * obs_host, not held in the object, and CurrentVolumes reads them from there at each call. The
 * constructor resets that state before adding scenes, so plug-ins are to be loaded only
 * afterwards.
 */
#include "Studio.h"

#include <algorithm>
#include <cmath>

#include "platform/profile/Utf8Path.h"

namespace recorder {

const std::vector<std::wstring>& Studio::SceneNames() {
    static const std::vector<std::wstring> names{L"Game", L"Desktop"};
    return names;
}

// Widens the name byte by byte, which is enough for scene names in plain ASCII. The match is
// exact: "Desktop" gives 1, "desktop" nothing.
std::optional<int> Studio::SceneIndexOf(const std::string& name) {
    const auto& names = SceneNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (std::wstring(name.begin(), name.end()) == names[i]) return static_cast<int>(i);
    return std::nullopt;
}

Studio::Studio(const std::filesystem::path& dataFolder) {
    obs_host::ResetHost();
    obs_host::SetPluginDataPath(dataFolder);
    for (const auto& name : SceneNames()) obs_host::AddScene(name);
    obs_host::SetCurrentScene(SceneNames().front());
}

Studio::~Studio() { m_host.UnloadAll(); }

std::vector<std::string> Studio::LoadPlugins(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened gives an empty walk: no plug-ins and no failures reported.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == obs_host::kPluginFileSuffix && entry.is_regular_file(error))
            names.push_back(text::Utf8Of(entry.path().stem()));
    // A directory walk has no set order; sorting keeps the load order the same from run to run.
    std::ranges::sort(names);
    std::vector<std::string> failures;
    // One plug-in's failure does not keep the later ones from loading.
    for (const auto& name : names)
        if (auto reason = LoadPlugin(folder, name)) failures.push_back(*reason);
    return failures;
}

std::optional<std::string> Studio::LoadPlugin(const std::filesystem::path& folder, const std::string& name) {
    std::string reason;
    if (m_host.Load(folder, name, reason)) return std::nullopt;
    return reason;
}

std::vector<std::string> Studio::ReloadPlugins(const std::filesystem::path& folder) {
    m_host.UnloadAll();
    // The folder is walked again, so libraries added or removed meanwhile are taken into account.
    return LoadPlugins(folder);
}

bool Studio::SwitchScene(int index) {
    if (index < 0 || index >= static_cast<int>(SceneNames().size())) return false;
    m_host.SwitchScene(SceneNames()[static_cast<std::size_t>(index)]);
    return true;
}

bool Studio::SetVolume(int source, double level) {
    // The finite test comes first because clamp lets a NaN through. Infinity becomes 0 as well,
    // not full volume.
    const auto value = static_cast<float>(std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0.0);
    if (source == static_cast<int>(Source::Desktop))
        m_host.SetDesktopVolume(value);
    else if (source == static_cast<int>(Source::Mic))
        m_host.SetMicVolume(value);
    else
        return false;
    return true;
}

bool Studio::ToggleMute(int source) {
    if (source == static_cast<int>(Source::Desktop))
        m_host.ToggleDesktopMute();
    else if (source == static_cast<int>(Source::Mic))
        m_host.ToggleMicMute();
    else
        return false;
    return true;
}

Studio::Volumes Studio::CurrentVolumes() const {
    const auto desktop = obs_host::Desktop(), mic = obs_host::Mic();
    // A plug-in may store any float in a scene; the recording takes 0 to 1.
    const auto effective = [](const obs_host::AudioState& state) {
        const auto level = static_cast<double>(state.level);
        // A NaN let through would also make two equal readings of Volumes compare as different.
        return state.muted || !std::isfinite(level) ? 0.0 : std::clamp(level, 0.0, 1.0);
    };
    return {effective(desktop), effective(mic)};
}

}  // namespace recorder
