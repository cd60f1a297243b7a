// vomicam_chmstamp <file.chm>: clears the two compile times chmcmd writes into a help file
// (the ITSF header's and the #SYSTEM file's), so the same sources always give the same bytes.
// Exits 1, leaving the file alone, when it is not the uncompressed-directory layout chmcmd makes.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::optional<std::uint64_t> Little(const Bytes& b, std::size_t at, int size) {
    if (at + static_cast<std::size_t>(size) > b.size()) return std::nullopt;
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | b[at + static_cast<std::size_t>(i)];
    return value;
}

// The directory's variable-length numbers: 7 bits a byte, high bit set on all but the last.
std::optional<std::uint64_t> EncInt(const Bytes& b, std::size_t& at) {
    std::uint64_t value = 0;
    for (int i = 0; i < 9 && at < b.size(); ++i) {
        const std::uint8_t c = b[at++];
        value = value << 7 | (c & 0x7f);
        if (!(c & 0x80)) return value;
    }
    return std::nullopt;
}

// Where the #SYSTEM file lies, when it is stored uncompressed (section 0).
std::optional<std::pair<std::size_t, std::size_t>> SystemFile(const Bytes& b) {
    const auto headerLength = Little(b, 8, 4);
    const auto directory = Little(b, 0x48, 8);
    const auto directoryLength = Little(b, 0x50, 8);
    if (!headerLength || *headerLength < 0x60 || !directory || !directoryLength) return std::nullopt;
    const auto content = Little(b, 0x58, 8);
    const auto chunkSize = Little(b, *directory + 0x10, 4);
    const auto itspLength = Little(b, *directory + 8, 4);
    const auto chunks = Little(b, *directory + 0x2c, 4);
    if (!content || !chunkSize || !itspLength || !chunks || *chunkSize < 20) return std::nullopt;
    for (std::uint64_t i = 0; i < *chunks; ++i) {
        const std::size_t chunk = *directory + *itspLength + i * *chunkSize;
        if (chunk + *chunkSize > b.size() || std::string(b.begin() + chunk, b.begin() + chunk + 4) != "PMGL") continue;
        const std::size_t end = chunk + *chunkSize - *Little(b, chunk + 4, 4);
        for (std::size_t at = chunk + 20; at < end;) {
            const auto nameLength = EncInt(b, at);
            if (!nameLength || at + *nameLength > end) return std::nullopt;
            const std::string name(b.begin() + at, b.begin() + at + *nameLength);
            at += *nameLength;
            const auto section = EncInt(b, at), offset = EncInt(b, at), length = EncInt(b, at);
            if (!section || !offset || !length) return std::nullopt;
            if (name == "/#SYSTEM" && *section == 0) return std::pair{*content + *offset, *length};
        }
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vomicam_chmstamp <file.chm>\n");
        return 2;
    }
    Bytes b;
    {
        std::ifstream in(argv[1], std::ios::binary);
        b.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto system = b.size() > 0x60 && std::string(b.begin(), b.begin() + 4) == "ITSF" ? SystemFile(b) : std::nullopt;
    if (!system || system->first + system->second > b.size()) {
        std::fprintf(stderr, "vomicam_chmstamp: %s is not a help file it knows\n", argv[1]);
        return 1;
    }
    for (std::size_t i = 0x10; i < 0x14; ++i) b[i] = 0;
    // #SYSTEM: a 4-byte version, then entries of a 2-byte code, a 2-byte length and the data;
    // code 10 is the compile time.
    for (std::size_t at = system->first + 4; at + 4 <= system->first + system->second;) {
        const auto code = *Little(b, at, 2), length = *Little(b, at + 2, 2);
        if (at + 4 + length > system->first + system->second) break;
        if (code == 10)
            for (std::size_t i = 0; i < length && i < 4; ++i) b[at + 4 + i] = 0;
        at += 4 + length;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return out ? 0 : 1;
}
