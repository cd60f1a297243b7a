/*
 * Reads a whole file into memory in steps of 64 KiB and refuses one larger than maxBytes. The
 * limit is checked against the reported size before reading and again at each step, and every way
 * out after opening closes the handle.
 */
#include "Win32FileReader.h"

#include <windows.h>

#include <vector>

namespace platform_win32 {

ports::FileContent Win32FileReader::Read(const std::filesystem::path& path, std::uintmax_t maxBytes) const {
    ports::FileContent content;
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file that cannot be opened gives the default FileContent, the same as a failed size query
    // or a failed read.
    if (file == INVALID_HANDLE_VALUE) return content;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) {
        CloseHandle(file);
        return content;
    }
    if (static_cast<std::uintmax_t>(size.QuadPart) > maxBytes) {
        CloseHandle(file);
        content.status = ports::FileContent::Status::TooLarge;
        return content;
    }
    // The file may change while it is read: what is read is what counts.
    content.bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    std::vector<unsigned char> chunk(1 << 16);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
            CloseHandle(file);
            // A failure midway drops the bytes read so far, so no caller takes a part for the
            // whole.
            return {};
        }
        if (got == 0) break;
        // Catches a file that grew after the size check: with maxBytes 100000, a first step of
        // 65536 fits, and a second of 40000 would make 105536, so the answer is TooLarge without
        // bytes.
        if (content.bytes.size() + got > maxBytes) {
            CloseHandle(file);
            return {ports::FileContent::Status::TooLarge, {}};
        }
        content.bytes.insert(content.bytes.end(), chunk.data(), chunk.data() + got);
    }
    CloseHandle(file);
    content.status = ports::FileContent::Status::Read;
    return content;
}

}  // namespace platform_win32
