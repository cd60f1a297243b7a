#include "ProfileCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>

#include "ProfileEncoding.h"

namespace profile {
namespace {

// A handful of files are read over and over; more than this means paths that come and go.
constexpr std::size_t kMostFiles = 16;

struct Parsed {
    int fd = -1;
    struct stat identity {};
    std::shared_ptr<const ProfileValues> values;
};

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

class Cache {
public:
    std::shared_ptr<const ProfileValues> Find(const std::string& path, const struct stat& now) {
        const std::lock_guard lock(m_mutex);
        const auto it = m_files.find(path);
        return it != m_files.end() && SameFile(it->second.identity, now) ? it->second.values : nullptr;
    }
    void Keep(const std::string& path, Parsed parsed) {
        const std::lock_guard lock(m_mutex);
        if (m_files.size() >= kMostFiles) Clear();
        auto& slot = m_files[path];
        if (slot.fd >= 0) ::close(slot.fd);
        slot = std::move(parsed);
    }

private:
    void Clear() {
        for (auto& [path, parsed] : m_files) ::close(parsed.fd);
        m_files.clear();
    }
    std::mutex m_mutex;
    std::map<std::string, Parsed> m_files;
};

// Never destroyed: a worker that outlives main() may still read a profile while the process
// exits; the system closes the held files then.
Cache& TheCache() {
    static Cache* const cache = new Cache;
    return *cache;
}

bool ReadAll(int fd, std::string& text) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

std::shared_ptr<const ProfileValues> CurrentValues(const std::filesystem::path& file) {
    struct stat now {};
    if (::stat(file.c_str(), &now) != 0) return nullptr;
    if (auto values = TheCache().Find(file.string(), now)) return values;

    Parsed parsed;
    parsed.fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    std::string text;
    if (parsed.fd < 0) return nullptr;
    if (::fstat(parsed.fd, &parsed.identity) != 0 || !ReadAll(parsed.fd, text)) {
        ::close(parsed.fd);
        return nullptr;
    }
    parsed.values = std::make_shared<const ProfileValues>(ProfileDocument(DecodeFile(std::move(text)).utf8));
    auto values = parsed.values;
    TheCache().Keep(file.string(), std::move(parsed));
    return values;
}

}  // namespace profile
