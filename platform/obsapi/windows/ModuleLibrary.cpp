/*
 * Loads a plug-in DLL and looks up its exports by name; the object Open returns owns the handle,
 * so pointers from Symbol must not be used after it is destroyed.
 */
#include "platform/obsapi/ModuleLibrary.h"

#include <windows.h>

#include "platform/obsapi/WideText.h"

namespace obs_host::detail {

namespace {

std::string SystemMessage(DWORD code) {
    wchar_t* text = nullptr;
    // The system allocates the buffer, hence LocalFree below. IGNORE_INSERTS leaves placeholders
    // such as %1 as they are, since no arguments are passed.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // On failure text stays null and length is 0, so code 126 would give "system error (126)".
    std::wstring message(text ? text : L"", length);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    const auto utf8 = Utf8FromWide(message);
    return (utf8.empty() ? "system error" : utf8) + " (" + std::to_string(code) + ")";
}

}  // namespace

std::unique_ptr<ModuleLibrary> ModuleLibrary::Open(const std::filesystem::path& file, std::string& error) {
    // The plug-in's own folder is searched for what it needs, not the host's current one.
    const auto absolute = std::filesystem::absolute(file);
    // LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR requires a full path, hence the absolute form.
    HMODULE handle = LoadLibraryExW(absolute.c_str(), nullptr,
                                    LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!handle) {
        error = SystemMessage(GetLastError());
        return nullptr;
    }
    return std::unique_ptr<ModuleLibrary>(new ModuleLibrary(handle));
}

ModuleLibrary::~ModuleLibrary() { FreeLibrary(static_cast<HMODULE>(m_handle)); }

// Null when the library has no export of that name.
void* ModuleLibrary::Symbol(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(m_handle), name));
}

}  // namespace obs_host::detail
