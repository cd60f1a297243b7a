#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace ports {

struct FileContent {
    enum class Status { Read, CannotOpen, TooLarge };
    Status status = Status::CannotOpen;
    std::vector<unsigned char> bytes;  // the whole file when Read
};

// Reads whole files for the upload; other readers and writers may have them open. Any thread.
class FileReader {
public:
    virtual ~FileReader() = default;
    // TooLarge, without reading, when the file is longer than maxBytes; a folder cannot be
    // opened as a file.
    virtual FileContent Read(const std::filesystem::path& path, std::uintmax_t maxBytes) const = 0;
};

}  // namespace ports
