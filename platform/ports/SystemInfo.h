#pragma once
#include <filesystem>

namespace ports {

// Facts the program asks the system about.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    // The folder that stands for the system drive ("C:" on Windows).
    virtual std::filesystem::path SystemDrive() const = 0;
    // Whether this is a 32-bit process on a 64-bit system.
    virtual bool IsWow64Process() const = 0;
};

}  // namespace ports
