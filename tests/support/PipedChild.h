#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/types.h>
#endif

// A server program started for a test, whose standard output the test reads for the line that
// says it is ready. Stopped (SIGTERM, then waited for) on destruction.
// On Linux its output comes on a pipe. The Windows tests run under wine and their peers are
// Linux programs: there the Linux side's peer broker (peer-broker.sh, a CTest fixture) starts
// and stops it and writes its output to a file; its arguments go through PeerPath.
// A path as the peers see it: on Windows a path on wine's drive Z: ("Z:\\a\\b") is the Unix
// path it stands for ("/a/b"); anything else, and every path on Linux, stays as it is.
std::string PeerPath(const std::filesystem::path& path);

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
#ifdef _WIN32
    std::filesystem::path m_request;  // the broker's files for it, less their extensions
    std::size_t m_read = 0;           // what ReadLine has taken of its output
#else
    pid_t m_pid = -1;
    int m_stdout = -1;
#endif
};
