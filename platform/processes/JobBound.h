#pragma once
#include <cstdint>

namespace processes {

// The bound for a pool when the configuration leaves it to the machine: one job more than the
// cores, so the cores stay busy while a job reads or starts, but no more than one job per
// 512 MiB of available memory; at least one.
int JobBoundFor(unsigned cores, std::uint64_t availableBytes);

}  // namespace processes
