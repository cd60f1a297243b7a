/*
 * Connects the host's entry points to the plugin's shared state. LoadPlugin builds the string
 * table, opens the config and reads the enabled flag; after that, scene and volume events pass
 * straight to the per-scene volume functions.
 */
#include "Exports.h"
#include "PluginState.h"
#include "SceneVolume.h"

using namespace vesk;

namespace {

constexpr const wchar_t* kLocaleFolder = L"plugins/VeskPlugin/locale/";

void LoadStrings(const String& path) {
    if (!g_strings->LoadStringFile(path.Array(), false))
        AppWarning(L"Could not open locale string file '%s'", path.Array());
}

// A text of the string table; before LoadPlugin or after UnloadPlugin there is no table, and
// the key stands for its text.
const wchar_t* Text(const wchar_t* key) { return g_strings ? g_strings->LookupString(key) : key; }

}  // namespace

bool LoadPlugin() {
    g_strings = CreateObject<LocaleStringLookup>();
    LoadStrings(String(kLocaleFolder) + L"en.txt");
    const wchar_t* language = OBSGetAPI()->GetLanguage();
    // For a host language of de, the second file is plugins/VeskPlugin/locale/de.txt; en needs no
    // second load.
    if (scmpi(language, L"en") != 0) {
        String path(kLocaleFolder);
        path << language << L".txt";
        LoadStrings(path);
    }

    const String configPath = OBSGetPluginDataPath() + L"/vesk.ini";
    g_config.Open(configPath.Array(), true);
    // Only a stored 1 enables the feature, so it stays off until the user turns it on.
    g_enabled = g_config.GetInt(kSection, kEnabledKey, 0) == 1;

    // Needs the flag read above, since ApplyCurrentScene does nothing while it is false.
    OnSceneSwitch(nullptr);
    return true;
}

void UnloadPlugin() {
    DestroyObject(g_strings);
    // Text tests this pointer, so it must not outlive the table.
    g_strings = nullptr;
    g_config.Close();
}

const wchar_t* GetPluginName() { return Text(L"Plugin.Name"); }

const wchar_t* GetPluginDescription() { return Text(L"Plugin.Description"); }

void OnSceneSwitch(const wchar_t*) { ApplyCurrentScene(); }

void OnMicVolumeChanged(float level, bool muted, bool) { StoreMicChange(level, muted); }

void OnDesktopVolumeChanged(float level, bool muted, bool) { StoreDesktopChange(level, muted); }
