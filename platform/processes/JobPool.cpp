/*
 * Derives a job limit from the machine's cores and memory, whichever allows fewer.
 */
#include "JobPool.h"

#include <algorithm>

namespace processes {

int JobBoundFor(unsigned cores, std::uint64_t availableBytes) {
    constexpr std::uint64_t kMemoryPerJob = 512ull << 20;
    // Rounds down: 8 cores with 2 GiB give min(9, 4) = 4, while less than 512 MiB gives 0, raised
    // to 1 below.
    const std::uint64_t byMemory = availableBytes / kMemoryPerJob;
    const std::uint64_t byCores = static_cast<std::uint64_t>(cores > 0 ? cores : 1) + 1;
    return static_cast<int>(std::max<std::uint64_t>(1, std::min(byCores, byMemory)));
}

}  // namespace processes
