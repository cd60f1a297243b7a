#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A settings file of sections and keys ("[Section]" lines, then "Key=Value" lines; UTF-8).
// Numbers are stored in a fixed form whatever the process locale is: "0.5", never "0,5".
//
// The values live in the object; each Set writes the whole file through at once (a temporary
// file renamed over the old one). When the file cannot be opened the object still keeps what
// is set in memory, so a session stays consistent, and says so in the host's log.
class ConfigFile {
public:
    // Reads the file, creating an empty one when it is missing and create is true. False when
    // it cannot be read or created; reads then give their defaults until something is set.
    bool Open(const wchar_t* path, bool create);
    // Forgets the file and its values.
    void Close();

    // The stored value, or the default when the section or key is missing or the value is not
    // a whole number (GetInt) or a finite number (GetFloat).
    int GetInt(const wchar_t* section, const wchar_t* key, int defaultValue);
    float GetFloat(const wchar_t* section, const wchar_t* key, float defaultValue);

    void SetInt(const wchar_t* section, const wchar_t* key, int value);
    void SetFloat(const wchar_t* section, const wchar_t* key, float value);

private:
    std::optional<std::string> Find(const std::string& section, const std::string& key) const;
    void Store(const std::string& section, const std::string& key, const std::string& value);
    void Save();

    std::filesystem::path m_path;
    bool m_writable = false;
    std::vector<std::string> m_lines;
};
