#pragma once
#include <filesystem>
#include <utility>

#include "platform/ports/SystemInfo.h"

// The system as a test sets it: a system drive of its choosing, a 64-bit process unless told.
class FixedSystemInfo : public ports::SystemInfo {
public:
    explicit FixedSystemInfo(std::filesystem::path systemDrive = {}) : drive(std::move(systemDrive)) {}
    std::filesystem::path SystemDrive() const override { return drive; }
    bool IsWow64Process() const override { return wow64; }

    std::filesystem::path drive;
    bool wow64 = false;
};
