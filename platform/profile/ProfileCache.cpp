#include "ProfileCache.h"

#include <map>
#include <mutex>
#include <optional>
#include <filesystem>

#include "FileAccess.h"
#include "ProfileEncoding.h"

namespace profile {
namespace {

// A handful of files are read over and over; more than this means paths that come and go.
constexpr std::size_t kMostFiles = 16;

struct Parsed {
    std::optional<HeldFile> file;
    FileVersion version;
    std::shared_ptr<const ProfileValues> values;
};

class Cache {
public:
    std::shared_ptr<const ProfileValues> Find(const std::filesystem::path& path, const FileVersion& now) {
        const std::lock_guard lock(m_mutex);
        const auto it = m_files.find(path);
        return it != m_files.end() && it->second.version == now ? it->second.values : nullptr;
    }
    void Keep(const std::filesystem::path& path, Parsed parsed) {
        const std::lock_guard lock(m_mutex);
        if (m_files.size() >= kMostFiles) m_files.clear();
        m_files.insert_or_assign(path, std::move(parsed));
    }

private:
    std::mutex m_mutex;
    std::map<std::filesystem::path, Parsed> m_files;
};

// Never destroyed: a worker that outlives main() may still read a profile while the process
// exits; the system closes the held files then.
Cache& TheCache() {
    static Cache* const cache = new Cache;
    return *cache;
}

}  // namespace

std::shared_ptr<const ProfileValues> CurrentValues(const std::filesystem::path& file) {
    const auto now = VersionOf(file);
    if (!now) return nullptr;
    if (auto values = TheCache().Find(file, *now)) return values;

    auto held = HeldFile::Open(file);
    if (!held) return nullptr;
    const auto version = held->Version();
    auto text = held->ReadAll();
    if (!version || !text) return nullptr;
    auto values = std::make_shared<const ProfileValues>(ProfileDocument(DecodeFile(std::move(*text)).utf8));
    if (!kHoldParsedFiles) held.reset();
    TheCache().Keep(file, Parsed{std::move(held), *version, values});
    return values;
}

}  // namespace profile
