/*
 * Implements the library wrapper on Windows by handing loading, lookup and freeing to the platform
 * layer.
 */
#include "recorder/obsapi/ModuleLibrary.h"

#include "platform/win32/CodeLibrary.h"

namespace obs_host::detail {

std::unique_ptr<ModuleLibrary> ModuleLibrary::Open(const std::filesystem::path& file, std::string& error) {
    // The caller's error string goes straight to the loader, so nothing is added to it here on
    // failure.
    void* handle = platform_win32::LoadCodeLibrary(file, error);
    if (!handle) return nullptr;
    return std::unique_ptr<ModuleLibrary>(new ModuleLibrary(handle));
}

// The handle is not null, since Open builds an object only after a successful load.
ModuleLibrary::~ModuleLibrary() { platform_win32::FreeCodeLibrary(m_handle); }

void* ModuleLibrary::Symbol(const char* name) const { return platform_win32::ExportOf(m_handle, name); }

}  // namespace obs_host::detail
