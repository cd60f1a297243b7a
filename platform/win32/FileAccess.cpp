/*
 * Reads, identifies, locks and replaces files for the profile code. HeldFile keeps one handle, so
 * its version and its content belong to the same file even if the path is given to another
 * meanwhile. FileLock makes cooperating writers take turns through a neighbouring lock file, and
 * ReplaceContent writes a temporary file and renames it over the target, so that readers open
 * either the old content or the new. The lock is not taken by ReplaceContent; a caller that needs
 * it holds a FileLock around the call.
 */
#include "platform/profile/FileAccess.h"

#include <windows.h>
#include <winternl.h>

#include <chrono>
#include <thread>
#include <utility>

namespace profile {
namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The version without the volume's serial number: the path fixes the volume, and asking for it
// (GetFileInformationByHandle) costs wine half a millisecond, forty times the rest.
std::optional<FileVersion> VersionOfHandle(HANDLE handle) {
    FILE_BASIC_INFO basic{};
    FILE_STANDARD_INFO standard{};
    LARGE_INTEGER index{};  // FILE_INTERNAL_INFORMATION
    IO_STATUS_BLOCK status{};
    constexpr auto kFileInternalInformation = static_cast<FILE_INFORMATION_CLASS>(6);
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) ||
        !GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) ||
        NtQueryInformationFile(handle, &status, &index, sizeof index, kFileInternalInformation) != 0)
        return std::nullopt;
    // FILETIME counts 100 ns steps.
    return FileVersion{0, static_cast<std::uint64_t>(index.QuadPart),
                       static_cast<std::uint64_t>(standard.EndOfFile.QuadPart), basic.LastWriteTime.QuadPart * 100};
}

// WriteFile takes a 32-bit count and may write less than asked, so the data goes out in pieces of
// at most 1 MiB, each starting where the last really ended. A write of zero bytes counts as
// failure, or the loop would not end.
bool WriteAll(HANDLE file, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(file, data.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

}  // namespace

std::optional<HeldFile> HeldFile::Open(const std::filesystem::path& file) {
    const HANDLE handle =
        CreateFileW(file.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    return HeldFile(reinterpret_cast<std::intptr_t>(handle));
}

HeldFile::~HeldFile() {
    if (m_handle != -1) CloseHandle(AsHandle(m_handle));
}

// The moved-from object is left with -1, which its destructor skips, so the handle is closed once.
HeldFile::HeldFile(HeldFile&& other) noexcept : m_handle(std::exchange(other.m_handle, -1)) {}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept {
    // The swap hands our old handle to other, whose destructor closes it.
    std::swap(m_handle, other.m_handle);
    return *this;
}

std::optional<FileVersion> HeldFile::Version() const { return VersionOfHandle(AsHandle(m_handle)); }

std::optional<std::string> HeldFile::ReadAll() {
    std::string text;
    char buffer[65536];
    for (;;) {
        OVERLAPPED at{};
        // The text read so far is also the next offset, so each call reads from the start whatever
        // was read before. The end shows either as ERROR_HANDLE_EOF or as zero bytes; any other
        // error discards what was read.
        at.Offset = static_cast<DWORD>(text.size());
        at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(text.size()) >> 32);
        DWORD got = 0;
        if (!ReadFile(AsHandle(m_handle), buffer, sizeof buffer, &got, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF) return text;
            return std::nullopt;
        }
        if (got == 0) return text;
        text.append(buffer, got);
    }
}

std::optional<FileVersion> VersionOf(const std::filesystem::path& file) {
    auto held = HeldFile::Open(file);
    if (!held) return std::nullopt;
    return held->Version();
}

FileLock::FileLock(const std::filesystem::path& target) {
    // The lock lies on its own file, "a.txt.lock" for "a.txt", because ReplaceContent puts a
    // different file under the target's name and a lock on the old one would no longer guard it.
    const auto lockPath = target.parent_path() / (target.filename().wstring() + L".lock");
    const HANDLE handle = CreateFileW(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    OVERLAPPED whole{};
    // This waits without a limit until the present holder lets go. The lock file is opened with
    // full sharing so that others can open it and queue here, and it is left in place afterwards.
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        CloseHandle(handle);
        return;
    }
    m_handle = reinterpret_cast<std::intptr_t>(handle);
}

FileLock::~FileLock() {
    // Closing the handle also releases the lock.
    if (m_handle != kNone) CloseHandle(AsHandle(m_handle));
}

std::optional<Target> InspectTarget(const std::filesystem::path& file) {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // A missing file or folder is an ordinary answer, a default Target; other errors, such as
        // denied access, give nothing.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Target{};
        return std::nullopt;
    }
    const bool isFile = (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    return Target{true, isFile && (attributes & FILE_ATTRIBUTE_READONLY) == 0, 0};
}

// The read-only attribute is not consulted, since on a folder Windows does not take it as a ban on
// new files.
bool FolderTakesNewFiles(const std::filesystem::path& folder) {
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool ReplaceContent(const std::filesystem::path& file, const std::string& content, std::optional<std::uint32_t>) {
    // The temporary file lies in the target's folder because this rename cannot cross volumes.
    // Process and thread ids in its name keep simultaneous writers apart.
    const auto temp =
        file.parent_path() / (L"." + file.filename().wstring() + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
                              std::to_wstring(GetCurrentThreadId()) + L".tmp");
    const HANDLE handle =
        CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    // The data is flushed before the rename, so that the target's name is not moved to content
    // still waiting in the cache.
    const bool written = WriteAll(handle, content) && FlushFileBuffers(handle);
    // CloseHandle comes first in the condition so that it runs even after a failed write; the file
    // was opened without sharing and could be neither deleted nor renamed while open.
    if (!CloseHandle(handle) || !written) {
        DeleteFileW(temp.c_str());
        return false;
    }
    // A reader holding the target open makes the replacement fail for a moment; it lets go soon.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (MoveFileExW(temp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        // Only these two errors can pass by waiting. Fifty attempts with 10 ms pauses make about
        // half a second; other errors give up at once.
        if (GetLastError() != ERROR_ACCESS_DENIED && GetLastError() != ERROR_SHARING_VIOLATION) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    DeleteFileW(temp.c_str());
    return false;
}

}  // namespace profile
