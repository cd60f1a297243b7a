#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The little of the operating system that profile files need, one implementation per platform:
// a version stamp to tell a file from its replacement, a held file to read, a lock between
// processes, and the atomic replacement of a file.
namespace profile {

// The same file object (volume, where a platform tells it cheaply, and index), size and
// modification time.
struct FileVersion {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileVersion&) const = default;
};

// A file opened for reading and held open, so that its index cannot pass to a newer file while
// its version is remembered.
class HeldFile {
public:
    // Nothing when the file cannot be opened.
    static std::optional<HeldFile> Open(const std::filesystem::path& file);
    ~HeldFile();
    HeldFile(HeldFile&& other) noexcept;
    HeldFile& operator=(HeldFile&& other) noexcept;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    std::optional<FileVersion> Version() const;
    // The whole content from the start; nothing on a read error.
    std::optional<std::string> ReadAll();

private:
    explicit HeldFile(std::intptr_t handle) : m_handle(handle) {}
    std::intptr_t m_handle;
};

// Whether a parsed file stays open while its values are reused, so that its index cannot pass to
// a newer file. Not where an open file cannot be replaced (Windows): there its index, size and
// time to 100 ns tell it apart.
#ifdef _WIN32
inline constexpr bool kHoldParsedFiles = false;
#else
inline constexpr bool kHoldParsedFiles = true;
#endif

// The version of the file at the path now; nothing when it is missing or cannot be read.
std::optional<FileVersion> VersionOf(const std::filesystem::path& file);

// An exclusive lock between processes on a lock file beside a target ("<name>.lock"), held
// for this object's lifetime. The lock file is never replaced, unlike the target.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& target);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Held() const { return m_handle != kNone; }

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t m_handle = kNone;
};

// What a write finds at its target: missing, or there with its permissions (kept by the
// replacement) and whether it may be written. Nothing when that cannot be told.
struct Target {
    bool exists = false;
    bool writable = false;
    std::uint32_t permissions = 0;
};
std::optional<Target> InspectTarget(const std::filesystem::path& file);
bool FolderTakesNewFiles(const std::filesystem::path& folder);

// Replaces the file by a complete new version, flushed to disk first: a reader sees the old file
// or the new one, never a mixture. A new file gets the user's own permissions.
bool ReplaceContent(const std::filesystem::path& file, const std::string& content,
                    std::optional<std::uint32_t> permissions);

}  // namespace profile
