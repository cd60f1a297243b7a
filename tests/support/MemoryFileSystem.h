#pragma once
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ports/FileSystem.h"

// A file system in memory with creation times the test sets, for logic that walks folders.
// Paths are compared as given (lexically normal, no trailing separator). Listings come in
// name order; a link is listed as a link and never followed.
class MemoryFileSystem : public ports::FileSystem {
public:
    using Time = std::chrono::system_clock::time_point;

    // Each creates the missing folders above the entry.
    void AddFile(const std::filesystem::path& path, Time created = {});
    void AddFolder(const std::filesystem::path& path, Time created = {});
    void AddLink(const std::filesystem::path& path, Time created = {});
    // RemoveFile refuses this file from now on (open elsewhere, no right).
    void Pin(const std::filesystem::path& path) { m_pinned.insert(Key(path)); }
    // IsBeingWritten holds for this file from now on.
    void LockForWriting(const std::filesystem::path& path) { m_writing.insert(Key(path)); }

    std::vector<std::filesystem::path> AllPaths() const;

    std::vector<ports::FileEntry> List(const std::filesystem::path& folder, const std::string& pattern) const override;
    bool Exists(const std::filesystem::path& path) const override { return m_entries.count(Key(path)) != 0; }
    bool CreateFolder(const std::filesystem::path& path) override;
    bool RemoveFile(const std::filesystem::path& path) override;
    bool IsBeingWritten(const std::filesystem::path& path) const override { return m_writing.count(Key(path)) != 0; }
    std::error_code RemoveEmptyFolder(const std::filesystem::path& path) override;

private:
    struct Node {
        bool isFolder = false;
        bool isLink = false;
        Time created;
    };
    static std::filesystem::path Key(const std::filesystem::path& path);
    void Add(const std::filesystem::path& path, Node node);
    bool HasChildren(const std::filesystem::path& folder) const;

    std::map<std::filesystem::path, Node> m_entries;
    std::set<std::filesystem::path> m_pinned;
    std::set<std::filesystem::path> m_writing;
};

