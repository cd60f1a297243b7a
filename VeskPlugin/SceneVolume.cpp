/*
 * Keeps volume and mute settings in each scene's own element and restores them when the scene
 * becomes current. Host reports flow through StoreChange into the scene, and ApplyCurrentScene
 * sends them back to the host. The levels in force before the feature was switched on are kept
 * apart, in the config file, for DisablePerSceneVolume.
 */
#include "SceneVolume.h"

#include "PluginState.h"

namespace vesk {

namespace {

// These names are the stored format inside the scene; renaming one makes existing scenes fall back
// to the defaults.
constexpr const wchar_t* kDesktopVolume = L"veskDesktopVolume";
constexpr const wchar_t* kMicVolume = L"veskMicVolume";
constexpr const wchar_t* kDesktopMuted = L"veskDesktopMFV";
constexpr const wchar_t* kMicMuted = L"veskMicMFV";

// The snapshot's keys, in the config section that also holds the enabled flag.
constexpr const wchar_t* kPrevDesktopVolume = L"PrevDesktopVolume";
constexpr const wchar_t* kPrevMicVolume = L"PrevMicVolume";
constexpr const wchar_t* kPrevDesktopMuted = L"PrevDesktopMuted";
constexpr const wchar_t* kPrevMicMuted = L"PrevMicMuted";

void StoreChange(const wchar_t* levelName, const wchar_t* mutedName, float level, bool muted) {
    if (!g_enabled) return;
    XElement* scene = OBSGetSceneElement();
    if (!scene) return;
    // A muted source keeps the level it had before muting.
    if (!muted) scene->SetFloat(levelName, level);
    scene->SetInt(mutedName, muted ? 1 : 0);
}

}  // namespace

void StoreDesktopChange(float level, bool muted) { StoreChange(kDesktopVolume, kDesktopMuted, level, muted); }

void StoreMicChange(float level, bool muted) { StoreChange(kMicVolume, kMicMuted, level, muted); }

void ApplyCurrentScene() {
    if (!g_enabled) return;
    XElement* scene = OBSGetSceneElement();
    if (!scene) return;
    // A scene that has no stored level yet gets full volume, 1.0, and counts as not muted. All
    // four values are read before the first host call, so a change reported during those calls
    // cannot alter what is being applied.
    const float desktopLevel = scene->GetFloat(kDesktopVolume, 1.0f);
    const float micLevel = scene->GetFloat(kMicVolume, 1.0f);
    const bool desktopMuted = (scene->GetInt(kDesktopMuted, 0) & 1) != 0;
    const bool micMuted = (scene->GetInt(kMicMuted, 0) & 1) != 0;

    OBSSetDesktopVolume(desktopLevel, true);
    if (desktopMuted) OBSToggleDesktopMute();
    OBSSetMicVolume(micLevel, true);
    if (micMuted) OBSToggleMicMute();
}

void EnablePerSceneVolume() {
    const float desktopLevel = OBSGetDesktopVolume();
    const float micLevel = OBSGetMicVolume();
    const bool desktopMuted = OBSGetDesktopMuted();
    const bool micMuted = OBSGetMicMuted();

    g_config.SetFloat(kSection, kPrevDesktopVolume, desktopLevel);
    g_config.SetFloat(kSection, kPrevMicVolume, micLevel);
    g_config.SetInt(kSection, kPrevDesktopMuted, desktopMuted ? 1 : 0);
    g_config.SetInt(kSection, kPrevMicMuted, micMuted ? 1 : 0);

    // Both calls need g_enabled to be true already. Without a current scene they store nothing,
    // and only the snapshot is written.
    StoreDesktopChange(desktopLevel, desktopMuted);
    StoreMicChange(micLevel, micMuted);
}

void DisablePerSceneVolume() {
    // The flag is already false here, so volume reports caused by these calls are not stored and
    // the scene keeps its own levels.
    OBSSetDesktopVolume(g_config.GetFloat(kSection, kPrevDesktopVolume, 0.0f), true);
    OBSSetMicVolume(g_config.GetFloat(kSection, kPrevMicVolume, 0.0f), true);
    if (g_config.GetInt(kSection, kPrevDesktopMuted, 0) == 1) OBSToggleDesktopMute();
    if (g_config.GetInt(kSection, kPrevMicMuted, 0) == 1) OBSToggleMicMute();
}

}  // namespace vesk
