/*
 * Picks folders from environment variables in a fixed order of preference and opens a private one.
 * The pickers only build paths and create nothing; OpenPrivateFolder does the creating and
 * checking.
 */
#include "UserFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace platform_linux {
namespace {

// A variable set to an empty text counts as unset, so the next choice applies.
const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::filesystem::path Home() {
    const char* home = Variable("HOME");
    return home ? home : "/";
}

}  // namespace

std::filesystem::path RuntimeFolder() {
    if (const char* value = Variable("VOMICAM_RUNTIME_DIR")) return value;
    if (const char* value = Variable("XDG_RUNTIME_DIR")) return std::filesystem::path(value) / "vomicam";
    return "/tmp/vomicam-" + std::to_string(::geteuid());
}

std::filesystem::path DataFolder() {
    if (const char* value = Variable("VOMICAM_DATA_DIR")) return value;
    if (const char* value = Variable("XDG_DATA_HOME")) return std::filesystem::path(value) / "vomicam";
    return Home() / ".local/share/vomicam";
}

std::filesystem::path SystemDriveFolder(const std::filesystem::path& configured) {
    if (const char* value = Variable("VOMICAM_SYSTEM_DRIVE")) return value;
    if (!configured.empty()) return configured;
    return Home();
}

int OpenPrivateFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    // Errors here and from mkdir are ignored, since an existing folder is fine and the open below
    // decides.
    std::filesystem::create_directories(folder.parent_path(), ignored);
    ::mkdir(folder.c_str(), 0700);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    // Checks the open descriptor, not the path, so the folder checked is the one returned. Mode
    // 0755 & 077 is 055, so it is set to 0700.
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid() ||
        ((info.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace platform_linux
