/*
 * Parses the user list into a map by login name. A file that cannot be opened gives an empty map,
 * and a repeated name keeps its last line.
 */
#include "UserFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "platform/profile/Utf16.h"

std::map<std::string, ServiceUser> ReadUserFile(const std::filesystem::path& file, const ports::CodePages& codePages) {
    std::map<std::string, ServiceUser> users;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const auto first = line.find('\t');
        // A missing first tab passes npos on, so the one test below catches either tab missing.
        const auto second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos) continue;
        ServiceUser user{line.substr(first + 1, second - first - 1), line.substr(second + 1)};
        // The login compares digests as exact text, so their case is settled here.
        std::transform(user.passwordMd5.begin(), user.passwordMd5.end(), user.passwordMd5.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        users[codePages.ToOem(text::FromUtf8(line.substr(0, first)))] = std::move(user);
    }
    return users;
}
