#pragma once
// Inside the host library only: a plug-in's library of code, loaded by file name, and the
// functions it exports, found by name. One implementation per platform.

#include <filesystem>
#include <memory>
#include <string>

namespace obs_host::detail {

class ModuleLibrary {
public:
    // Nothing, and the system's reason in error, when the file cannot be loaded.
    static std::unique_ptr<ModuleLibrary> Open(const std::filesystem::path& file, std::string& error);
    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    // The exported function of that name; null when there is none.
    void* Symbol(const char* name) const;

private:
    explicit ModuleLibrary(void* handle) : m_handle(handle) {}
    void* m_handle;
};

}  // namespace obs_host::detail
