#pragma once
#include "recorder/obsapi/OBSApi.h"

// The library-wide state every entry point shares. It is global because the host calls the
// entry points as plain functions and hands them no context.
namespace vesk {

// The module's handle, stored when the library is attached; finds the dialog template.
extern HINSTANCE g_instance;
// Created by LoadPlugin with the host's allocator, deleted by UnloadPlugin.
extern LocaleStringLookup* g_strings;
// Lives as long as the library; opened by LoadPlugin, closed by UnloadPlugin.
extern ConfigFile g_config;
// Whether per-scene volume is active.
extern bool g_enabled;

inline constexpr const wchar_t* kSection = L"General";
inline constexpr const wchar_t* kEnabledKey = L"VeskEnabled";

}  // namespace vesk
