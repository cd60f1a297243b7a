#pragma once
#include "recorder/obsapi/WinTypes.h"

// The entry points the host finds by name. Everything else in the library stays hidden.
#ifdef _WIN32
#define VESK_EXPORT extern "C" __declspec(dllexport)
#else
#define VESK_EXPORT extern "C" __attribute__((visibility("default")))
#endif

VESK_EXPORT bool LoadPlugin();
VESK_EXPORT void UnloadPlugin();
VESK_EXPORT INT_PTR ConfigPlugin(HWND parent);
VESK_EXPORT const wchar_t* GetPluginName();
VESK_EXPORT const wchar_t* GetPluginDescription();
VESK_EXPORT void OnSceneSwitch(const wchar_t* scene);
VESK_EXPORT void OnMicVolumeChanged(float level, bool muted, bool finalValue);
VESK_EXPORT void OnDesktopVolumeChanged(float level, bool muted, bool finalValue);
