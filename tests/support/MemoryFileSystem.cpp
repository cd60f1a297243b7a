/*
 * Keeps the whole tree as one flat map from path to node, and finds a folder's children by
 * comparing parent paths across all entries. Paths that come in from a test or from the logic
 * under test go through Key first, so two spellings of one path meet in the same entry. The Add
 * methods fill in missing parents, while CreateFolder insists on an existing one.
 */
#include "MemoryFileSystem.h"

#include "platform/ports/NamePattern.h"

namespace fs = std::filesystem;

fs::path MemoryFileSystem::Key(const fs::path& path) {
    auto normal = path.lexically_normal();
    // "a/b/" still ends in a separator after normalizing and has no file name; its parent path is
    // "a/b", the key that "a/b" itself gets. A bare root stays as it is.
    if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) normal = normal.parent_path();
    return normal;
}

void MemoryFileSystem::Add(const fs::path& path, Node node) {
    const auto key = Key(path);
    // For /a/b/c.txt this adds /a/b, then /a, and stops before the root. try_emplace leaves a
    // folder that is already there alone, creation time included.
    for (auto parent = key.parent_path(); !parent.empty() && parent != parent.root_path(); parent = parent.parent_path())
        m_entries.try_emplace(parent, Node{true, false, node.created});
    // Adding a path again replaces its kind and time; a pin or write lock stays, since those are
    // kept in separate sets.
    m_entries[key] = node;
}

void MemoryFileSystem::AddFile(const fs::path& path, Time created) { Add(path, Node{false, false, created}); }
void MemoryFileSystem::AddFolder(const fs::path& path, Time created) { Add(path, Node{true, false, created}); }
void MemoryFileSystem::AddLink(const fs::path& path, Time created) { Add(path, Node{false, true, created}); }

std::vector<fs::path> MemoryFileSystem::AllPaths() const {
    std::vector<fs::path> paths;
    for (const auto& [path, node] : m_entries) paths.push_back(path);
    return paths;
}

bool MemoryFileSystem::HasChildren(const fs::path& folder) const {
    for (const auto& [path, node] : m_entries)
        if (path.parent_path() == folder) return true;
    return false;
}

std::vector<ports::FileEntry> MemoryFileSystem::List(const fs::path& folder, const std::string& pattern) const {
    std::vector<ports::FileEntry> entries;
    const auto key = Key(folder);
    auto it = m_entries.find(key);
    // A link is stored with isFolder false, so listing through one gives nothing, just as for a
    // missing path.
    if (it == m_entries.end() || !it->second.isFolder) return entries;
    for (const auto& [path, node] : m_entries)
        if (path.parent_path() == key && ports::MatchesNamePattern(path.filename().string(), pattern))
            entries.push_back(ports::FileEntry{path, node.isFolder, node.isLink, 0, node.created});
    return entries;
}

bool MemoryFileSystem::CreateFolder(const fs::path& path) {
    const auto key = Key(path);
    const auto parent = key.parent_path();
    // A single relative name, or one directly under the root, needs no parent entry.
    if (Exists(key) || (!parent.empty() && parent != parent.root_path() && !Exists(parent))) return false;
    m_entries[key] = Node{true, false, {}};
    return true;
}

bool MemoryFileSystem::RemoveFile(const fs::path& path) {
    const auto key = Key(path);
    auto it = m_entries.find(key);
    // Links pass this test and can be removed as files can.
    if (it == m_entries.end() || it->second.isFolder || m_pinned.count(key)) return false;
    m_entries.erase(it);
    return true;
}

std::error_code MemoryFileSystem::RemoveEmptyFolder(const fs::path& path) {
    const auto key = Key(path);
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return std::make_error_code(std::errc::no_such_file_or_directory);
    if (!it->second.isFolder) return std::make_error_code(std::errc::not_a_directory);
    if (HasChildren(key)) return std::make_error_code(std::errc::directory_not_empty);
    m_entries.erase(it);
    return {};
}
