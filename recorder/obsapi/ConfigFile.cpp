/*
 * Keeps a settings file as a list of its text lines and answers or changes single values by
 * scanning that list. Open fills m_lines and decides m_writable; the getters turn what Find
 * returns into numbers, and the setters hand number text to Store, which edits or adds one line
 * and then calls Save. Because lines are kept instead of a parsed table, unrelated lines and their
 * order survive a rewrite. Section and key names match without regard to case.
 */
#include "recorder/obsapi/ConfigFile.h"

#include <cctype>
#include <fstream>

#include "recorder/obsapi/HostState.h"
#include "recorder/obsapi/NumberText.h"
#include "recorder/obsapi/Trimmed.h"
#include "recorder/obsapi/WideText.h"
#include "platform/profile/FileAccess.h"
#include "platform/profile/Utf8Path.h"

using namespace obs_host;

namespace {

// Compares byte by byte. The unsigned char casts matter because tolower is undefined for negative
// char values, which UTF-8 bytes can be.
bool SameName(std::string_view left, std::string_view right) {
    if (left.size() != right.size()) return false;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(left[i])) != std::tolower(static_cast<unsigned char>(right[i])))
            return false;
    return true;
}

// The section a "[Name]" line opens, if it is one.
std::optional<std::string_view> SectionOf(std::string_view line) {
    line = Trimmed(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    return Trimmed(line.substr(1, line.size() - 2));
}

// The key of a "Key=Value" line, if it is one.
std::optional<std::string_view> KeyOf(std::string_view line) {
    // The first '=' splits the line, so "a=b=c" has the key "a"; a bracketed line such as "[a=b]"
    // counts as a section, not a key.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos || SectionOf(line)) return std::nullopt;
    return Trimmed(line.substr(0, equals));
}

std::string Utf8(const wchar_t* text) { return Utf8FromWide(text ? text : L""); }

}  // namespace

bool ConfigFile::Open(const wchar_t* path, bool create) {
    Close();
    m_path = text::PathOfUtf8(Utf8(path));
    std::error_code error;
    // Taken before any stream touches the path: an ofstream would truncate a file that exists but
    // could not be read, so only a path found missing may be created below.
    const bool existed = std::filesystem::exists(m_path, error);
    std::ifstream in(m_path, std::ios::binary);
    bool opened = false;
    // Some platforms let a directory open as a stream, so it is ruled out separately.
    if (in.is_open() && !std::filesystem::is_directory(m_path, error)) {
        std::string line;
        while (std::getline(in, line)) {
            // Binary reading keeps the CR of a CRLF end. Save writes LF alone, so such a file
            // changes its line ends the first time it is saved.
            if (line.ends_with('\r')) line.pop_back();
            m_lines.push_back(line);
        }
        if (!m_lines.empty() && m_lines.front().starts_with("\xEF\xBB\xBF")) m_lines.front().erase(0, 3);
        opened = true;
    } else if (!existed && create) {
        opened = std::ofstream(m_path, std::ios::binary).is_open();
    }
    // While this is false Save returns at once, yet Store still edits m_lines.
    m_writable = opened;
    detail::Trace("ConfigFile::Open", detail::Args(path, create), detail::Arg(opened));
    if (!opened)
        detail::Log("warning: could not open configuration file '" + text::Utf8Of(m_path) +
                    "'; its values are kept in memory only");
    return opened;
}

void ConfigFile::Close() {
    // Open calls Close first; this test keeps a fresh object from tracing a close, while reopening
    // does trace one.
    if (!m_path.empty()) detail::Trace("ConfigFile::Close", "");
    m_path.clear();
    m_writable = false;
    m_lines.clear();
}

int ConfigFile::GetInt(const wchar_t* section, const wchar_t* key, int defaultValue) {
    const auto text = Find(Utf8(section), Utf8(key));
    const int value = text ? ParseInt(*text).value_or(defaultValue) : defaultValue;
    detail::Trace("ConfigFile::GetInt", detail::Args(section, key, defaultValue), detail::Arg(value));
    return value;
}

float ConfigFile::GetFloat(const wchar_t* section, const wchar_t* key, float defaultValue) {
    const auto text = Find(Utf8(section), Utf8(key));
    const float value = text ? ParseFloat(*text).value_or(defaultValue) : defaultValue;
    detail::Trace("ConfigFile::GetFloat", detail::Args(section, key, defaultValue), detail::Arg(value));
    return value;
}

void ConfigFile::SetInt(const wchar_t* section, const wchar_t* key, int value) {
    detail::Trace("ConfigFile::SetInt", detail::Args(section, key, value));
    Store(Utf8(section), Utf8(key), IntText(value));
}

void ConfigFile::SetFloat(const wchar_t* section, const wchar_t* key, float value) {
    detail::Trace("ConfigFile::SetFloat", detail::Args(section, key, value));
    Store(Utf8(section), Utf8(key), FloatText(value));
}

// The first match in file order wins. Sections that repeat a name are searched as one, and keys
// above the first header are not found because inSection starts false.
std::optional<std::string> ConfigFile::Find(const std::string& section, const std::string& key) const {
    bool inSection = false;
    for (const auto& line : m_lines) {
        if (const auto name = SectionOf(line)) {
            inSection = SameName(*name, section);
        } else if (const auto lineKey = KeyOf(line); inSection && lineKey && SameName(*lineKey, key)) {
            return std::string(Trimmed(std::string_view(line).substr(line.find('=') + 1)));
        }
    }
    return std::nullopt;
}

// Replaces the first matching key, or adds one after the last non-blank line of the last section
// with that name, or appends a new section. For the lines "[A]", "x=1", "", "[B]", a new key of A
// finds sectionEnd raised from 1 to 2 and goes in at index 2, ahead of the blank line.
void ConfigFile::Store(const std::string& section, const std::string& key, const std::string& value) {
    bool inSection = false;
    std::optional<std::size_t> sectionEnd;  // where a new key of the section goes
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (const auto name = SectionOf(m_lines[i])) {
            inSection = SameName(*name, section);
            if (inSection) sectionEnd = i + 1;
        } else if (inSection) {
            if (const auto lineKey = KeyOf(m_lines[i]); lineKey && SameName(*lineKey, key)) {
                // The key keeps the file's spelling. The new string is complete before the
                // assignment replaces the text that lineKey points into.
                m_lines[i] = std::string(*lineKey) + "=" + value;
                Save();
                return;
            }
            if (!Trimmed(m_lines[i]).empty()) sectionEnd = i + 1;
        }
    }
    if (sectionEnd) {
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), key + "=" + value);
    } else {
        m_lines.push_back("[" + section + "]");
        m_lines.push_back(key + "=" + value);
    }
    Save();
}

void ConfigFile::Save() {
    if (!m_writable) return;
    std::string content;
    for (const auto& line : m_lines) content += line + "\n";
    // After a failed write m_lines still holds the new value, and the next setter tries to write
    // the whole list again.
    if (!profile::ReplaceContent(m_path, content, std::nullopt))
        detail::Log("warning: could not write configuration file '" + text::Utf8Of(m_path) + "'");
}
