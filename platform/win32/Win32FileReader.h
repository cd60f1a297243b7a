#pragma once
#include "platform/ports/FileReader.h"

namespace platform_win32 {

// Reads with every sharing mode granted, so the recorder or ffmpeg may hold the file meanwhile.
class Win32FileReader : public ports::FileReader {
public:
    ports::FileContent Read(const std::filesystem::path& path, std::uintmax_t maxBytes) const override;
};

}  // namespace platform_win32
