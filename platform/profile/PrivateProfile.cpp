#include "PrivateProfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "FileLock.h"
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

std::optional<std::string> FindValue(std::u16string_view section, std::u16string_view key,
                                     const std::filesystem::path& file) {
    const auto values = CurrentValues(file);
    if (!values) return std::nullopt;
    return values->Find(text::ToUtf8(section), text::ToUtf8(key));
}

bool HasWriteBit(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           ::access(path.c_str(), W_OK) == 0;
}

bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Replaces the target by a complete new version: a reader sees the old file or the new one,
// never a mixture.
bool ReplaceFile(const std::filesystem::path& file, const std::string& content, mode_t mode) {
    std::string temp = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, content) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool WriteValue(std::string_view section, std::string_view key, std::string_view value,
                const std::filesystem::path& file) {
    if (!IsWritableSection(section) || !IsWritableKey(key) || !IsWritableValue(value)) return false;
    const auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    if (!HasWriteBit(folder)) return false;
    FileLock lock(file);
    if (!lock.Held()) return false;

    struct stat st {};
    mode_t mode = 0600;
    DecodedFile current;
    if (::stat(file.c_str(), &st) == 0) {
        if (!HasWriteBit(file)) return false;
        auto text = ReadFile(file);
        if (!text) return false;
        current = DecodeFile(std::move(*text));
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return false;
    }
    ProfileDocument document(std::move(current.utf8));
    document.Set(section, key, value);
    return ReplaceFile(file, EncodeFile(document.Text(), current.encoding), mode);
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
    return value && DecodeStruct(*value, data);
}

bool WritePrivateProfileStructW(std::u16string_view section, std::u16string_view key,
                                std::span<const std::uint8_t> data, const std::filesystem::path& file) {
    return WriteValue(text::ToUtf8(section), text::ToUtf8(key), EncodeStruct(data), file);
}

}  // namespace profile
