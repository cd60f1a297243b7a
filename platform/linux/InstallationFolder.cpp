/*
 * Finds the folder of the running executable through /proc and compares it with the current
 * folder, so a program can refuse to start elsewhere.
 */
#include "InstallationFolder.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace platform_linux {

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // An empty path stands for failure, which RunsInItsInstallationFolder answers with false.
    return error ? std::filesystem::path() : executable.parent_path();
}

bool RunsInItsInstallationFolder() {
    const auto folder = ExecutableFolder();
    struct stat own {}, current {};
    // Inode numbers are unique only within one device, so both must match.
    return !folder.empty() && ::stat(folder.c_str(), &own) == 0 && ::stat(".", &current) == 0 &&
           own.st_dev == current.st_dev && own.st_ino == current.st_ino;
}

void ReportForeignFolder(std::string_view program) {
    std::error_code error;
    const std::string here = std::filesystem::current_path(error).string();
    // A string_view need not end in NUL, hence the explicit length.
    std::fprintf(stderr, "%.*s: started in %s; it runs only with its installation folder %s as the current folder\n",
                 static_cast<int>(program.size()), program.data(), here.c_str(), ExecutableFolder().c_str());
}

}  // namespace platform_linux
