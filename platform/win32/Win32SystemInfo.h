#pragma once
#include "platform/ports/SystemInfo.h"
#include "platform/profile/Configuration.h"

namespace platform_win32 {

class Win32SystemInfo : public ports::SystemInfo {
public:
    explicit Win32SystemInfo(const Configuration& configuration) : m_configuration(configuration) {}
    // VOMICAM_SYSTEM_DRIVE, else the configured folder when not empty, else the root of the
    // system drive (%SystemDrive%, "C:\").
    std::filesystem::path SystemDrive() const override;
    // What the question stands for: a 64-bit system. A 64-bit build runs only on one; a 32-bit
    // build asks Windows whether it runs under WOW64.
    bool IsWow64Process() const override;

private:
    const Configuration& m_configuration;
};

}  // namespace platform_win32
