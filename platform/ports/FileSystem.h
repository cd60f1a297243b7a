#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace ports {

struct FileEntry {
    std::filesystem::path path;
    bool isFolder = false;
    bool isLink = false;
    std::uintmax_t size = 0;
    // Birth time where the file system keeps one, else the modification time.
    std::chrono::system_clock::time_point created;
};

// File system queries as the program sees them. Links are listed, never followed into.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Names matching a pattern of '*' and '?', compared without regard to case; "*.*" lists
    // every name; "." and ".." are never listed; hidden entries are.
    virtual std::vector<FileEntry> List(const std::filesystem::path& folder, const std::string& pattern) const = 0;
    virtual bool Exists(const std::filesystem::path& path) const = 0;
    virtual bool CreateFolder(const std::filesystem::path& path) = 0;
    virtual bool RemoveFile(const std::filesystem::path& path) = 0;
    // True while a writer holds an exclusive lock on the file (the recorder does on the
    // recording it writes): it must not be removed under the writer.
    virtual bool IsBeingWritten(const std::filesystem::path& path) const = 0;
    // The system's error when the folder would not go; empty on success.
    virtual std::error_code RemoveEmptyFolder(const std::filesystem::path& path) = 0;
};

}  // namespace ports
