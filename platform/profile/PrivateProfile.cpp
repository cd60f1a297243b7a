/*
 * Reads and writes single entries of profile files, with names and values turned from UTF-16 to
 * UTF-8 on the way in. Reads share FindValue, which looks in the cached parse of the current file,
 * and differ in how they interpret the text found. Both writes go through WriteValue, which
 * rebuilds the whole file under a lock and replaces it.
 */
#include "PrivateProfile.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "FileAccess.h"
#include "ProfileCache.h"
#include "ProfileEncoding.h"
#include "ProfileReading.h"
#include "ProfileText.h"
#include "Utf16.h"

namespace profile {
namespace {

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An unreadable file and a missing entry both come back as nothing, so callers fall to their
// default in either case.
std::optional<std::string> FindValue(std::u16string_view section, std::u16string_view key,
                                     const std::filesystem::path& file) {
    const auto values = CurrentValues(file);
    if (!values) return std::nullopt;
    return values->Find(text::ToUtf8(section), text::ToUtf8(key));
}

bool WriteValue(std::string_view section, std::string_view key, std::string_view value,
                const std::filesystem::path& file) {
    // Names, value and folder are checked before the lock is taken, so a write refused here
    // creates no lock file.
    if (!IsWritableSection(section) || !IsWritableKey(key) || !IsWritableValue(value)) return false;
    // A bare name such as "a.ini" has an empty parent path, which stands for the current folder.
    const auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    if (!FolderTakesNewFiles(folder)) return false;
    // Held from before the file is read until it is replaced: a write by another process in
    // between would otherwise be overwritten with the older text.
    FileLock lock(file);
    if (!lock.Held()) return false;

    const auto target = InspectTarget(file);
    if (!target) return false;
    // For a missing file these stay empty, so the document starts blank, is written as UTF-8 and
    // gets the permissions of a new file.
    std::optional<std::uint32_t> permissions;
    DecodedFile current;
    if (target->exists) {
        if (!target->writable) return false;
        // Reads the full text from disk, not the cached values, since the other lines have to be
        // written back too.
        auto text = ReadFile(file);
        if (!text) return false;
        current = DecodeFile(std::move(*text));
        permissions = target->permissions;
    }
    ProfileDocument document(std::move(current.utf8));
    document.Set(section, key, value);
    return ReplaceContent(file, EncodeFile(document.Text(), current.encoding), permissions);
}

}  // namespace

int GetPrivateProfileIntW(std::u16string_view section, std::u16string_view key, int defaultValue,
                          const std::filesystem::path& file) {
    return IntAsRead(FindValue(section, key, file), defaultValue);
}

std::u16string GetPrivateProfileStringW(std::u16string_view section, std::u16string_view key,
                                        std::u16string_view defaultValue, std::size_t bufferUnits,
                                        const std::filesystem::path& file) {
    return TextAsRead(FindValue(section, key, file), defaultValue, bufferUnits);
}

bool WritePrivateProfileStringW(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                                const std::filesystem::path& file) {
    return WriteValue(text::ToUtf8(section), text::ToUtf8(key), text::ToUtf8(value), file);
}

bool GetPrivateProfileStructW(std::u16string_view section, std::u16string_view key, std::span<std::uint8_t> data,
                              const std::filesystem::path& file) {
    const auto value = FindValue(section, key, file);
    // A missing entry stops before DecodeStruct, so data is not touched.
    return value && DecodeStruct(*value, data);
}

bool WritePrivateProfileStructW(std::u16string_view section, std::u16string_view key,
                                std::span<const std::uint8_t> data, const std::filesystem::path& file) {
    // The bytes are stored as plain text, so they pass the same checks and lock as a string.
    return WriteValue(text::ToUtf8(section), text::ToUtf8(key), EncodeStruct(data), file);
}

}  // namespace profile
