#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// A server program started for a test with its standard output on a pipe, so the test can
// read the line that says it is ready. Stopped (SIGTERM, then waited for) on destruction.
class PipedChild {
public:
    // arguments[0] is searched on PATH when it holds no '/'. Throws when it cannot start.
    explicit PipedChild(std::vector<std::string> arguments);
    ~PipedChild();
    PipedChild(const PipedChild&) = delete;
    PipedChild& operator=(const PipedChild&) = delete;

    // One line of its output, waiting at most timeoutMs for it; empty when none came.
    std::string ReadLine(int timeoutMs);

private:
    pid_t m_pid = -1;
    int m_stdout = -1;
};
