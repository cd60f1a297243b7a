#pragma once
#include "platform/ports/FileSystem.h"

namespace platform_win32 {

// Links (reparse points) are listed as links and never followed. A file counts as being written
// while its writer holds it without delete sharing, as the recorder does.
class Win32FileSystem : public ports::FileSystem {
public:
    std::vector<ports::FileEntry> List(const std::filesystem::path& folder, const std::string& pattern) const override;
    bool Exists(const std::filesystem::path& path) const override;
    bool CreateFolder(const std::filesystem::path& path) override;
    bool RemoveFile(const std::filesystem::path& path) override;
    bool IsBeingWritten(const std::filesystem::path& path) const override;
    std::error_code RemoveEmptyFolder(const std::filesystem::path& path) override;
};

}  // namespace platform_win32
