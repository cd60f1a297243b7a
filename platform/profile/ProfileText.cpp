/*
 * Splits profile text into lines that keep their own terminators, so that lines an edit leaves
 * alone come back byte for byte from Text(). ProfileDocument::Set goes through Locate to find the
 * line to replace or the place to insert, while ProfileValues walks the same lines once into a map
 * for reading. Both use HeaderName, KeyValueOf and the same case folding, so a writer and a reader
 * agree on which line holds a key. Set does not call the IsWritable checks; its caller has to run
 * them first.
 */
#include "ProfileText.h"

#include <algorithm>
#include <limits>
#include <set>

namespace profile {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// ASCII only, so the result does not depend on the locale and the bytes of UTF-8 sequences pass
// unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view name) {
    std::string lowered(name);
    for (char& c : lowered) c = Lower(c);
    return lowered;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Lower(x) == Lower(y);
           });
}

// The section a header line opens, or nothing when the line is not a header.
std::optional<std::string_view> HeaderName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    line.remove_prefix(1);
    // Without a ']' the rest of the line is the name, so "[Main" opens Main just as "[ Main ] x"
    // does.
    return Trim(line.substr(0, line.find(']')));
}

// Both are views into the line they were cut from, valid only while that text lives unchanged.
struct KeyValue {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyValue> KeyValueOf(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() == ';') return std::nullopt;
    // The first '=' splits, so "a = b=c" gives the key a and the value b=c.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return KeyValue{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
}

std::string_view Unquoted(std::string_view value) {
    // The size test keeps a lone quote from counting as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

ProfileDocument::ProfileDocument(std::string text) {
    // The byte order mark is kept apart, or a header on the first line would not start with '[';
    // Text() puts it back.
    if (text.starts_with("\xEF\xBB\xBF")) {
        m_bom = text.substr(0, 3);
        text.erase(0, 3);
    }
    // CR, LF and CRLF all end a line; each line keeps its own terminator.
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            // Only an unterminated last line gets an empty terminator; text that ends in a line
            // break adds no extra line.
            m_lines.push_back({text.substr(start), ""});
            break;
        }
        const std::size_t length = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        m_lines.push_back({text.substr(start, end - start), text.substr(end, length)});
        start = end + length;
    }
}

// Only the first section of that name counts, as in Windows' profile functions: a key that is
// missing there is missing, whatever a later section of the same name holds.
std::optional<ProfileDocument::Location> ProfileDocument::Locate(std::string_view section,
                                                                 std::string_view key) const {
    section = Trim(section);
    key = Trim(key);
    std::optional<Location> found;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const std::string_view line = m_lines[i].text;
        if (auto header = HeaderName(line)) {
            // The next header ends the section, so the search stops here without a key line.
            if (found) return found;
            // lastContent starts at the header, so a key added to an empty section lands right
            // below it.
            if (SameName(*header, section)) found = Location{i, i, std::nullopt};
            continue;
        }
        if (!found) continue;
        // Blank lines do not count, so an added key goes above the blank lines that divide two
        // sections.
        if (!Trim(line).empty()) found->lastContent = i;
        if (auto kv = KeyValueOf(line); kv && SameName(kv->key, key)) {
            found->keyLine = i;
            return found;
        }
    }
    return found;
}

ProfileValues::ProfileValues(const ProfileDocument& document) {
    std::set<std::string> seen;
    std::optional<std::string> section;  // while in the first section of its name
    for (const auto& line : document.m_lines) {
        if (const auto header = HeaderName(line.text)) {
            const std::string name = Lowered(*header);
            // A repeated name clears section, and its keys are skipped until the next header.
            section = seen.insert(name).second ? std::optional(name) : std::nullopt;
            continue;
        }
        if (!section) continue;
        if (const auto kv = KeyValueOf(line.text)) {
            // The cut at a NUL can expose blanks, so the value is trimmed again. Quotes go last,
            // which keeps blanks inside them.
            const std::string_view value = Trim(kv->value.substr(0, kv->value.find('\0')));
            // try_emplace leaves an existing entry alone, so the first of two equal keys wins.
            m_values.try_emplace({*section, Lowered(kv->key)}, Unquoted(value));
        }
    }
}

std::optional<std::string> ProfileValues::Find(std::string_view section, std::string_view key) const {
    // Names must be trimmed and folded just as the constructor stored them, or the lookup misses.
    const auto it = m_values.find({Lowered(Trim(section)), Lowered(Trim(key))});
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

// Takes the first terminator present; empty text or a single unterminated line falls back to "\n".
std::string ProfileDocument::NewLineTerminator() const {
    for (const auto& line : m_lines)
        if (!line.terminator.empty()) return line.terminator;
    return "\n";
}

void ProfileDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    const auto location = Locate(section, key);
    const std::string terminator = NewLineTerminator();
    if (location && location->keyLine) {
        Line& line = m_lines[*location->keyLine];
        // The key keeps its spelling from the file, but blanks around it go: "  Key = 1" set to 2
        // becomes "Key=2". The key is copied before line.text, which it points into, is
        // overwritten.
        line.text = std::string(KeyValueOf(line.text)->key) + "=" + std::string(value);
        return;
    }
    // An unterminated last line needs its terminator first, or an added line would run on behind
    // it.
    if (!m_lines.empty() && m_lines.back().terminator.empty()) m_lines.back().terminator = terminator;
    Line added{std::string(Trim(key)) + "=" + std::string(value), terminator};
    if (location) {
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(location->lastContent) + 1, std::move(added));
        return;
    }
    // A blank line divides the new section from the content above, unless one is there already or
    // the text is empty.
    if (!m_lines.empty() && !Trim(m_lines.back().text).empty()) m_lines.push_back({"", terminator});
    m_lines.push_back({"[" + std::string(Trim(section)) + "]", terminator});
    m_lines.push_back(std::move(added));
}

std::string ProfileDocument::Text() const {
    std::string text = m_bom;
    for (const auto& line : m_lines) text += line.text + line.terminator;
    return text;
}

namespace {
// A NUL would cut the line for readers that stop there, as the recorder's does.
bool BreaksLines(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }
}  // namespace

bool IsWritableSection(std::string_view section) {
    // HeaderName ends the name at the first ']', so a name that holds one would not be found
    // again.
    return !Trim(section).empty() && !BreaksLines(section) && section.find(']') == std::string_view::npos;
}

bool IsWritableKey(std::string_view key) {
    const auto trimmed = Trim(key);
    // Read back, a leading '[' would make the line a header, a leading ';' a comment, and an '='
    // would end the key early.
    return !trimmed.empty() && trimmed.front() != '[' && trimmed.front() != ';' && !BreaksLines(key) &&
           key.find('=') == std::string_view::npos;
}

bool IsWritableValue(std::string_view value) { return !BreaksLines(value); }

int ParseProfileInt(std::string_view value) {
    std::size_t i = 0;
    while (i < value.size() && IsBlank(value[i])) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    long long magnitude = 0;
    // One more than the largest int, so that "-2147483648" still comes out exactly. Capping at
    // each digit keeps the product from overflowing however long the number is. No digits give 0.
    constexpr long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        magnitude = std::min(limit, magnitude * 10 + (value[i] - '0'));
    const long long signedValue = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<long long>(signedValue, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

std::string EncodeStruct(std::span<const std::uint8_t> data) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string stored;
    stored.reserve(data.size() * 2 + 2);
    unsigned sum = 0;
    auto put = [&](std::uint8_t byte) {
        stored += digits[byte >> 4];
        stored += digits[byte & 0x0F];
    };
    for (std::uint8_t byte : data) {
        put(byte);
        sum += byte;
    }
    // The checksum is the low byte of the sum: 01 FF adds up to 0x100 and is stored as "01FF00".
    // Empty data gives "00".
    put(static_cast<std::uint8_t>(sum & 0xFF));
    return stored;
}

bool DecodeStruct(std::string_view stored, std::span<std::uint8_t> data) {
    if (stored.size() != data.size() * 2 + 2) return false;
    // Decoding goes to a separate buffer, so data stays untouched unless every digit and the
    // checksum are right.
    std::vector<std::uint8_t> bytes(data.size() + 1);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexDigit(stored[2 * i]), low = HexDigit(stored[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    unsigned sum = 0;
    for (std::size_t i = 0; i < data.size(); ++i) sum += bytes[i];
    if ((sum & 0xFF) != bytes.back()) return false;
    std::copy(bytes.begin(), bytes.end() - 1, data.begin());
    return true;
}

}  // namespace profile
