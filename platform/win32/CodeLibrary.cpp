/*
 * Wraps the loading of a DLL, the lookup of its exports and its release, passing the module handle
 * around as a plain pointer. A failed load is turned into UTF-8 text by SystemMessage.
 */
#include "CodeLibrary.h"

#include <windows.h>

#include "platform/profile/Utf8Path.h"

namespace platform_win32 {

namespace {

std::string SystemMessage(DWORD code) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
    // pointer, hence the LocalFree below. On failure the text stays null and the length 0, and the
    // message becomes "system error" with the code.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text ? text : L"", length);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    const auto utf8 = text::Utf8Of(std::filesystem::path(message));
    return (utf8.empty() ? "system error" : utf8) + " (" + std::to_string(code) + ")";
}

}  // namespace

void* LoadCodeLibrary(const std::filesystem::path& file, std::string& error) {
    // The search of the DLL's own folder requires a full path, so a relative one is completed
    // first.
    const auto absolute = std::filesystem::absolute(file);
    HMODULE library =
        LoadLibraryExW(absolute.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!library) error = SystemMessage(GetLastError());
    return library;
}

void* ExportOf(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void FreeCodeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace platform_win32
