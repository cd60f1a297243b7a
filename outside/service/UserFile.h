#pragma once
#include <filesystem>
#include <map>
#include <string>

#include "platform/ports/CodePages.h"

struct ServiceUser {
    std::string passwordMd5;  // upper-case hex of the password's narrow bytes
    std::string nickname;     // UTF-8
};

// The users: one a line, "name<TAB>password MD5<TAB>nickname", UTF-8; blank lines and lines
// starting with '#' are skipped. Keyed by the name's bytes in the client's narrow code page,
// as the login request carries it.
std::map<std::string, ServiceUser> ReadUserFile(const std::filesystem::path& file, const ports::CodePages& codePages);
