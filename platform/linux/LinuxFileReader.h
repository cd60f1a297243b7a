/*
 * Reads files for the ports::FileReader port, with a size limit on each call.
 */
#pragma once
#include "platform/ports/FileReader.h"

namespace platform_linux {

class LinuxFileReader : public ports::FileReader {
public:
    ports::FileContent Read(const std::filesystem::path& path, std::uintmax_t maxBytes) const override;
};

}  // namespace platform_linux
