/*
 * Joins an argument vector into one command line, quoting only arguments that are empty or hold
 * blanks or quotes.
 */
#include "CommandLine.h"

namespace processes {

std::string QuotedArgument(std::string_view argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos)
        return std::string(argument);
    std::string quoted = "\"";
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        for (; i < argument.size() && argument[i] == '\\'; ++i) ++backslashes;
        if (i == argument.size()) {
            // Doubled, so the closing quote stays a quote.
            quoted.append(2 * backslashes, '\\');
            break;
        }
        if (argument[i] == '"') {
            // Backslashes act as escapes only before a quote, so the run is doubled there and one
            // more escapes the quote itself: a\"b becomes "a\\\"b", while a plain a\b c keeps its
            // single backslash.
            quoted.append(2 * backslashes + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        quoted += argument[i];
    }
    return quoted + '"';
}

std::string CommandLineOf(const std::vector<std::string>& argv) {
    std::string line;
    for (const auto& argument : argv) {
        if (!line.empty()) line += ' ';
        line += QuotedArgument(argument);
    }
    return line;
}

}  // namespace processes
