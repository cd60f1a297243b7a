#pragma once
#include <cstdint>
#include <filesystem>

namespace processes {

// Where a launcher's batches run: the job runner program, the pool's folder (its slot files
// and batch files) and its bound, the most jobs of that pool running at once across every
// program and runner (0: no bound). Separate pools never wait for each other.
struct JobPool {
    std::filesystem::path runner;
    std::filesystem::path folder;
    int bound = 0;
};

// The bound for a pool when the configuration leaves it to the machine: one job more than the
// cores, so the cores stay busy while a job reads or starts, but no more than one job per
// 512 MiB of available memory; at least one.
int JobBoundFor(unsigned cores, std::uint64_t availableBytes);

}  // namespace processes
