#pragma once

// Per-scene volume: what the scene-switch and volume-changed entry points and the
// configuration dialog do. Each reads the library-wide enabled flag where it matters.
namespace vesk {

// Stores a reported change into the current scene (nothing while disabled or without one).
void StoreDesktopChange(float level, bool muted);
void StoreMicChange(float level, bool muted);

// Puts the current scene's stored levels and mute flags back (nothing while disabled or
// without a current scene).
void ApplyCurrentScene();

// The flag has just become true: snapshot the host's levels, seed the current scene.
void EnablePerSceneVolume();
// The flag has just become false: put the snapshot back.
void DisablePerSceneVolume();

}  // namespace vesk
