#include "PluginState.h"

#include "Resources.h"

namespace vesk {

HINSTANCE g_instance = nullptr;
LocaleStringLookup* g_strings = nullptr;
ConfigFile g_config;
bool g_enabled = false;

namespace {

// Runs when the library is attached to the process.
__attribute__((constructor)) void AttachToProcess() { g_instance = &kResources; }

}  // namespace

}  // namespace vesk
