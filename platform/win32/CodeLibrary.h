#pragma once
#include <filesystem>
#include <string>

// A library of code (a DLL) loaded by its path, its own folder and the application's searched
// for what it imports, never the current folder; and its exported functions by name.
namespace platform_win32 {

// Null, and the system's reason in error, when it cannot be loaded.
void* LoadCodeLibrary(const std::filesystem::path& file, std::string& error);
// Null when it exports nothing of that name.
void* ExportOf(void* library, const char* name);
void FreeCodeLibrary(void* library);

}  // namespace platform_win32
