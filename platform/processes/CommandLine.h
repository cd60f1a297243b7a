#pragma once
#include <string>
#include <string_view>
#include <vector>

// A Windows program gets one command line and splits it itself, by the rules of Microsoft's C
// runtime (and CommandLineToArgvW): the line built here splits back into exactly the arguments
// given, whatever blanks, quotes and backslashes they hold. UTF-8 in and out.
namespace processes {

std::string QuotedArgument(std::string_view argument);
std::string CommandLineOf(const std::vector<std::string>& argv);

}  // namespace processes
