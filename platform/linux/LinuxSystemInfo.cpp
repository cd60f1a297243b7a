/*
 * Answers where the system drive folder is, from the configuration, and whether a 32-bit build
 * runs on a 64-bit kernel.
 */
#include "LinuxSystemInfo.h"

#include <sys/utsname.h>

#include <string_view>

#include "UserFolders.h"

namespace platform_linux {

std::filesystem::path LinuxSystemInfo::SystemDrive() const {
    return SystemDriveFolder(m_configuration.SystemDrive());
}

bool LinuxSystemInfo::IsWow64Process() const {
    // Decided at compile time: with 8-byte pointers the kernel is not asked.
    if constexpr (sizeof(void*) != 4) {
        return false;
    } else {
        utsname name{};
        if (::uname(&name) != 0) return false;
        const std::string_view machine = name.machine;
        return machine == "x86_64" || machine == "aarch64";
    }
}

}  // namespace platform_linux
