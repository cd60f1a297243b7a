/*
 * Reads a whole regular file into memory, up to a byte limit the caller sets. The size is checked
 * twice, once from fstat before reading and again as the bytes arrive, since a file can grow in
 * between. Bytes are handed back only with the status Read.
 */
#include "LinuxFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "Descriptor.h"

namespace platform_linux {

ports::FileContent LinuxFileReader::Read(const std::filesystem::path& path, std::uintmax_t maxBytes) const {
    using Status = ports::FileContent::Status;
    ports::FileContent content;
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return content;
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        content.status = Status::TooLarge;
        return content;
    }
    // The file may change while it is read: what is read is what counts.
    content.bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::array<unsigned char, 1 << 16> chunk{};
    for (;;) {
        const ssize_t got = ::read(fd.Get(), chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {};
        if (got == 0) break;
        // With maxBytes 100 and 90 bytes held, a chunk of 20 would make 110, so the 90 are dropped
        // too.
        if (content.bytes.size() + static_cast<std::size_t>(got) > maxBytes) return {Status::TooLarge, {}};
        content.bytes.insert(content.bytes.end(), chunk.data(), chunk.data() + got);
    }
    content.status = Status::Read;
    return content;
}

}  // namespace platform_linux
