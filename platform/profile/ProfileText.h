#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The pure text side of profile files: finding, replacing and adding one key in a file's
// text while every other byte stays as it was. No file access here.
namespace profile {

class ProfileDocument {
public:
    explicit ProfileDocument(std::string text);

    // Replaces the first match, or adds the key at the end of the section's first occurrence,
    // or a new section at the end of the text; an added line ends as the file's first line does.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    std::string Text() const;

private:
    friend class ProfileValues;
    struct Line {
        std::string text;        // without terminator
        std::string terminator;  // "\n", "\r\n", "\r" or "" on a last line without one
    };
    struct Location {
        std::size_t sectionLine;  // index of the header line
        std::size_t lastContent;  // last non-blank line of that section
        std::optional<std::size_t> keyLine;
    };
    std::optional<Location> Locate(std::string_view section, std::string_view key) const;
    std::string NewLineTerminator() const;

    std::string m_bom;
    std::vector<Line> m_lines;
};

// What a reader sees of a document, gathered in one pass so that a file read many times is
// parsed once.
class ProfileValues {
public:
    explicit ProfileValues(const ProfileDocument& document);
    // The first matching key of the first matching section, names trimmed of blanks and
    // compared without regard to ASCII case; the value ends at a NUL, and blanks around it and
    // one pair of enclosing quotes are dropped.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

private:
    // Lower-case section and key names.
    std::map<std::pair<std::string, std::string>, std::string> m_values;
};

// Names and values a write may carry without breaking the line structure (no CR, LF or NUL).
bool IsWritableSection(std::string_view section);
bool IsWritableKey(std::string_view key);
bool IsWritableValue(std::string_view value);

// Integer reading: blanks, one optional sign, digits to the first non-digit, saturating.
int ParseProfileInt(std::string_view value);

// The struct encoding: upper-case hex pairs and a checksum byte.
std::string EncodeStruct(std::span<const std::uint8_t> data);
bool DecodeStruct(std::string_view stored, std::span<std::uint8_t> data);

}  // namespace profile
