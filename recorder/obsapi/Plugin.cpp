/*
 * Loads plug-in libraries, turns their exports into function pointers and passes the host's events
 * on to them. PluginHost keeps the plug-ins in load order and refuses duplicates; a Plugin owns
 * one library and calls through its pointers, skipping optional exports that are null. Scene and
 * level changes go into the shared host state first and then to the plug-ins in turn, so the state
 * is already the new one when their handlers run.
 */
#include <algorithm>

#include "recorder/obsapi/HostState.h"
#include "recorder/obsapi/ModuleLibrary.h"
#include "recorder/obsapi/PluginHost.h"

namespace obs_host {

namespace {

// The cast is unchecked: Function must match the signature the plug-in exports under that name. A
// missing symbol comes back as a null pointer.
template <typename Function>
Function Resolve(const detail::ModuleLibrary& library, const char* name) {
    return reinterpret_cast<Function>(library.Symbol(name));
}

}  // namespace

std::unique_ptr<Plugin> Plugin::Load(const std::filesystem::path& folder, const std::string& name,
                                     std::string& error) {
    std::string reason;
    auto library = detail::ModuleLibrary::Open(folder / (name + kPluginFileSuffix), reason);
    if (!library) {
        error = "cannot load plug-in " + name + ": " + reason;
        return nullptr;
    }
    auto load = Resolve<bool (*)()>(*library, "LoadPlugin");
    auto unload = Resolve<void (*)()>(*library, "UnloadPlugin");
    if (!load || !unload) {
        error = "plug-in " + name + " lacks LoadPlugin or UnloadPlugin";
        return nullptr;
    }
    std::unique_ptr<Plugin> plugin(new Plugin());
    plugin->m_name = name;
    plugin->m_unload = unload;
    // These exports are optional; a null stays in its member and is tested at each call.
    plugin->m_config = Resolve<INT_PTR (*)(HWND)>(*library, "ConfigPlugin");
    plugin->m_getName = Resolve<const wchar_t* (*)()>(*library, "GetPluginName");
    plugin->m_getDescription = Resolve<const wchar_t* (*)()>(*library, "GetPluginDescription");
    plugin->m_sceneSwitch = Resolve<void (*)(const wchar_t*)>(*library, "OnSceneSwitch");
    plugin->m_desktopChanged = Resolve<void (*)(float, bool, bool)>(*library, "OnDesktopVolumeChanged");
    plugin->m_micChanged = Resolve<void (*)(float, bool, bool)>(*library, "OnMicVolumeChanged");
    // From here the plug-in object owns the library, so the function pointers taken above stay
    // valid as long as the object lives.
    plugin->m_library = std::move(library);
    if (!load()) {
        // A plug-in that refused to start is not kept, and is not unloaded as a started one.
        plugin->m_unload = nullptr;
        error = "plug-in " + name + " did not start";
        return nullptr;
    }
    return plugin;
}

Plugin::~Plugin() {
    // The destructor's body runs before the members are destroyed, so UnloadPlugin is called while
    // m_library still holds its code in memory.
    if (m_unload) m_unload();
}

std::wstring Plugin::DisplayName() const {
    // A missing export and one that returns null are treated alike: both fall back to the name the
    // plug-in was loaded by.
    const wchar_t* text = m_getName ? m_getName() : nullptr;
    return text ? text : std::wstring(m_name.begin(), m_name.end());
}

std::wstring Plugin::Description() const {
    const wchar_t* text = m_getDescription ? m_getDescription() : nullptr;
    return text ? text : L"";
}

std::optional<INT_PTR> Plugin::Configure(HWND parent) const {
    // Nothing is distinct from whatever value ConfigPlugin returns, 0 included.
    if (!m_config) return std::nullopt;
    return m_config(parent);
}

void Plugin::OnSceneSwitch(const wchar_t* scene) const {
    if (m_sceneSwitch) m_sceneSwitch(scene);
}

void Plugin::OnDesktopVolumeChanged(float level, bool muted, bool finalValue) const {
    if (m_desktopChanged) m_desktopChanged(level, muted, finalValue);
}

void Plugin::OnMicVolumeChanged(float level, bool muted, bool finalValue) const {
    if (m_micChanged) m_micChanged(level, muted, finalValue);
}

bool PluginHost::Load(const std::filesystem::path& folder, const std::string& name, std::string& error) {
    // Checked before the file is opened, because opening a library twice normally yields the same
    // instance, and LoadPlugin would then run again on the same globals.
    if (Find(name)) {
        error = "plug-in " + name + " is loaded already";
        return false;
    }
    auto plugin = Plugin::Load(folder, name, error);
    if (!plugin) return false;
    m_plugins.push_back(std::move(plugin));
    return true;
}

bool PluginHost::Unload(const std::string& name) {
    const auto found = std::find_if(m_plugins.begin(), m_plugins.end(),
                                    [&name](const auto& plugin) { return plugin->Name() == name; });
    if (found == m_plugins.end()) return false;
    // Erasing destroys the Plugin, so UnloadPlugin runs inside this call; the others keep their
    // order.
    m_plugins.erase(found);
    return true;
}

// The elements are popped one by one because a vector does not promise the order in which it
// destroys its elements.
void PluginHost::UnloadAll() {
    while (!m_plugins.empty()) m_plugins.pop_back();
}

Plugin* PluginHost::Find(const std::string& name) const {
    for (const auto& plugin : m_plugins)
        if (plugin->Name() == name) return plugin.get();
    return nullptr;
}

void PluginHost::SwitchScene(const std::optional<std::wstring>& name) const {
    SetCurrentScene(name);
    // The text belongs to name, so a plug-in that wants to keep it must copy it during the call.
    // Null stands for no current scene.
    for (const auto& plugin : m_plugins) plugin->OnSceneSwitch(name ? name->c_str() : nullptr);
}

void PluginHost::SetDesktopVolume(float level) const {
    // Replacing the whole state clears the mute: setting 0.4 on a muted source is delivered as
    // level 0.4, muted false, final true.
    detail::State().desktop = AudioState{level, false};
    // The copy is taken once before the loop, so the plug-ins all hear the same values even if one
    // handler changes the level meanwhile.
    const AudioState state = Desktop();
    for (const auto& plugin : m_plugins) plugin->OnDesktopVolumeChanged(state.level, state.muted, true);
}

void PluginHost::ToggleDesktopMute() const {
    // Only the flag flips; the level is kept, so a second toggle restores the earlier state.
    detail::State().desktop.muted = !detail::State().desktop.muted;
    const AudioState state = Desktop();
    for (const auto& plugin : m_plugins) plugin->OnDesktopVolumeChanged(state.level, state.muted, true);
}

void PluginHost::SetMicVolume(float level) const {
    detail::State().mic = AudioState{level, false};
    const AudioState state = Mic();
    for (const auto& plugin : m_plugins) plugin->OnMicVolumeChanged(state.level, state.muted, true);
}

void PluginHost::ToggleMicMute() const {
    detail::State().mic.muted = !detail::State().mic.muted;
    const AudioState state = Mic();
    for (const auto& plugin : m_plugins) plugin->OnMicVolumeChanged(state.level, state.muted, true);
}

}  // namespace obs_host
