#pragma once
#include <string>
#include <utility>

// An anonymous GET of a public address, as the phone application would make it: the status
// (0 when nothing answered) and the body.
std::pair<long, std::string> Fetch(const std::string& address);
