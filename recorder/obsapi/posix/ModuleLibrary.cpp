/*
 * Implements the library wrapper with the POSIX dlopen family; an object exists only for a handle
 * that was opened, and its destructor closes it.
 */
#include "recorder/obsapi/ModuleLibrary.h"

#include <dlfcn.h>

namespace obs_host::detail {

std::unique_ptr<ModuleLibrary> ModuleLibrary::Open(const std::filesystem::path& file, std::string& error) {
    // RTLD_NOW makes an unresolved function fail here rather than at its first call. RTLD_LOCAL
    // keeps one plug-in's exports, which share names with the others', from serving later
    // libraries.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror clears its message when read, so it is called once and kept.
        const char* reason = ::dlerror();
        error = reason ? reason : "unknown error";
        return nullptr;
    }
    return std::unique_ptr<ModuleLibrary>(new ModuleLibrary(handle));
}

ModuleLibrary::~ModuleLibrary() { ::dlclose(m_handle); }

void* ModuleLibrary::Symbol(const char* name) const { return ::dlsym(m_handle, name); }

}  // namespace obs_host::detail
