/*
 * Lists, tests, creates and removes files and folders through direct Windows calls. Links are told
 * by their reparse point attribute, both when listed and when removed, so work on a link stays
 * with the link. Failures come back as an empty list or false, except in RemoveEmptyFolder, which
 * returns the system's error code.
 */
#include "Win32FileSystem.h"

#include <windows.h>

#include "platform/ports/NamePattern.h"
#include "platform/profile/Utf8Path.h"

namespace platform_win32 {
namespace {

// FILETIME counts 100 ns steps from 1601; the system clock counts from 1970.
std::chrono::system_clock::time_point TimeOf(const FILETIME& time) {
    // The two 32-bit halves make one count. One second after the start of 1970 it is
    // 116444736010000000; less the offset that leaves 10000000 steps, times 100 is 1000000000 ns.
    const auto ticks = (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    constexpr std::int64_t kFrom1601To1970 = 116444736000000000;
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::nanoseconds((ticks - kFrom1601To1970) * 100)));
}

}  // namespace

std::vector<ports::FileEntry> Win32FileSystem::List(const std::filesystem::path& folder,
                                                    const std::string& pattern) const {
    std::vector<ports::FileEntry> entries;
    WIN32_FIND_DATAW found{};
    // Windows is asked for every name and the pattern is applied below, so MatchesNamePattern
    // alone decides what matches. FindExInfoBasic leaves out the short names, which nothing here
    // uses.
    const HANDLE search =
        FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    // A folder that is missing or cannot be read gives the same empty list as one without matches.
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        const std::filesystem::path name(found.cFileName);
        if (name == L"." || name == L".." || !ports::MatchesNamePattern(text::Utf8Of(name), pattern)) continue;
        ports::FileEntry entry;
        entry.path = folder / name;
        entry.isLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        // A link to a folder carries both attributes. Testing for the link first keeps it from
        // being listed as a folder that one could descend into.
        entry.isFolder = !entry.isLink && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!entry.isLink && !entry.isFolder)
            entry.size = (static_cast<std::uintmax_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        entry.created = TimeOf(found.ftCreationTime);
        entries.push_back(std::move(entry));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

bool Win32FileSystem::Exists(const std::filesystem::path& path) const {
    // The attributes are those of the name itself, so a link whose target is gone still exists.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Win32FileSystem::CreateFolder(const std::filesystem::path& path) {
    // Makes the last folder of the path alone: false when its parent is missing, and also when the
    // folder is already there.
    return CreateDirectoryW(path.c_str(), nullptr);
}

bool Win32FileSystem::RemoveFile(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A link to a folder is removed as a folder, which removes the link alone.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return RemoveDirectoryW(path.c_str());
    // For a link to a file this removes the link and leaves its target.
    return DeleteFileW(path.c_str());
}

bool Win32FileSystem::IsBeingWritten(const std::filesystem::path& path) const {
    // Asks for the right to delete but deletes nothing. Since this open shares everything, a
    // sharing violation means that someone holds the file without delete sharing; a missing file
    // or a refused access fails with another error and gives false.
    const HANDLE file = CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

std::error_code Win32FileSystem::RemoveEmptyFolder(const std::filesystem::path& path) {
    // Windows refuses a folder that still holds something, so its contents stay.
    if (RemoveDirectoryW(path.c_str())) return {};
    // The system's own number, which the deletion shows as the error code.
    return {static_cast<int>(GetLastError()), std::system_category()};
}

}  // namespace platform_win32
