/*
 * Formats a message once and sends the same prefixed line to the error output and to the trace.
 */
#include "Reporter.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace recorder {

void Reporter::operator()(const char* format, ...) const {
    char text[2048];
    va_list arguments;
    va_start(arguments, format);
    // Longer text is cut to 2047 characters and still terminated.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    const std::string line = std::string("KestroSr: ") + text;
    std::fprintf(stderr, "%s\n", line.c_str());
    m_trace.Append(line);
}

}  // namespace recorder
