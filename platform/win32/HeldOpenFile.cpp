/*
 * Holds a file through one handle, whose missing delete share is what keeps the file in place
 * until the destructor closes it.
 */
#include "HeldOpenFile.h"

#include <windows.h>

namespace platform_win32 {

std::unique_ptr<HeldOpenFile> HeldOpenFile::CreateOrOpen(const std::filesystem::path& file, bool& created) {
    const auto open = [&file](DWORD disposition) {
        return CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    };
    // Trying to create first lets the system decide in one step who made the file; checking
    // beforehand would leave a gap for another process.
    HANDLE handle = open(CREATE_NEW);
    created = handle != INVALID_HANDLE_VALUE;
    if (!created) handle = open(OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::unique_ptr<HeldOpenFile>(new HeldOpenFile(handle));
}

HeldOpenFile::~HeldOpenFile() { CloseHandle(m_handle); }

}  // namespace platform_win32
