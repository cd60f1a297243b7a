#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace platform_linux {

enum class Stdio { Inherited, InputFromNull, AllToNull };

struct SpawnSetup {
    // A pipe nobody reads would stall or kill a program that outlives us: the detached ones get
    // /dev/null for all three.
    Stdio stdio = Stdio::Inherited;
    bool ownSession = false;
    int keep = -1;  // becomes the program's descriptor 3
};

// Starts argv[0] (looked up in PATH when it holds no '/'). No other descriptor of ours goes with
// it, and its signals start unblocked with their default actions. The process number, or -1.
pid_t SpawnProgram(const std::vector<std::string>& argv, const SpawnSetup& setup);

}  // namespace platform_linux
