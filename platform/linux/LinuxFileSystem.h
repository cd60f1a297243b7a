/*
 * Implements the file system port for Linux. Its answers hold only for the moment of the call,
 * since another process can change the path right afterwards.
 */
#pragma once
#include "platform/ports/FileSystem.h"

namespace platform_linux {

class LinuxFileSystem : public ports::FileSystem {
public:
    std::vector<ports::FileEntry> List(const std::filesystem::path& folder, const std::string& pattern) const override;
    bool Exists(const std::filesystem::path& path) const override;
    bool CreateFolder(const std::filesystem::path& path) override;
    bool RemoveFile(const std::filesystem::path& path) override;
    bool IsBeingWritten(const std::filesystem::path& path) const override;
    std::error_code RemoveEmptyFolder(const std::filesystem::path& path) override;
};

}  // namespace platform_linux
