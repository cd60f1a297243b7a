#pragma once
#include "platform/processes/TraceLog.h"

namespace recorder {

// Where the recorder says what went wrong: its error output, and the trace a player can send
// (the recorder runs hidden, so nobody reads its error output). Any thread.
class Reporter {
public:
    explicit Reporter(processes::TraceLog trace = processes::TraceLog()) : m_trace(std::move(trace)) {}
    // "KestroSr: " and the formatted text.
    void operator()(const char* format, ...) const __attribute__((format(printf, 2, 3)));

private:
    processes::TraceLog m_trace;
};

}  // namespace recorder
