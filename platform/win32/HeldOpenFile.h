#pragma once
#include <filesystem>
#include <memory>

namespace platform_win32 {

// A file held open without delete sharing: while it is held nobody can delete or rename it,
// and others may still read and write it.
class HeldOpenFile {
public:
    // Creates the file, or opens it when it is there (created tells which); nothing when it can
    // be neither. A link in the file's place is opened as the link, never followed.
    static std::unique_ptr<HeldOpenFile> CreateOrOpen(const std::filesystem::path& file, bool& created);
    ~HeldOpenFile();
    HeldOpenFile(const HeldOpenFile&) = delete;
    HeldOpenFile& operator=(const HeldOpenFile&) = delete;

private:
    explicit HeldOpenFile(void* handle) : m_handle(handle) {}
    void* m_handle;
};

}  // namespace platform_win32
