/*
 * Turns a test's name into address bytes by hashing, so a test gets the same address on every run.
 */
#include "Loopback.h"

#include <gtest/gtest.h>

#include <cstdint>

std::string LoopbackAddressFor(std::string_view testName) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : testName) hash = (hash ^ c) * 16777619u;
    // x and z lie in 1 to 254, y in 0 to 255; x is never 0, which rules out 127.0.0.1.
    const unsigned x = 1 + hash % 254, y = (hash >> 8) % 256, z = 1 + (hash >> 16) % 254;
    return "127." + std::to_string(x) + "." + std::to_string(y) + "." + std::to_string(z);
}

std::string LoopbackAddressForCurrentTest() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    return LoopbackAddressFor(std::string(info->test_suite_name()) + "." + info->name());
}
