/*
 * Answers questions about the system, partly from a configuration that it refers to.
 */
#pragma once
#include "platform/ports/SystemInfo.h"
#include "platform/profile/Configuration.h"

namespace platform_linux {

class LinuxSystemInfo : public ports::SystemInfo {
public:
    explicit LinuxSystemInfo(const Configuration& configuration) : m_configuration(configuration) {}
    std::filesystem::path SystemDrive() const override;
    bool IsWow64Process() const override;

private:
    // A reference, not a copy: the configuration must outlive this object.
    const Configuration& m_configuration;
};

}  // namespace platform_linux
