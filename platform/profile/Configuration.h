#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The operators' values and the platform layer's own settings, in "./vomicam.ini".
// Each accessor reads the file at the moment of use, whole (never cut). Made once by the
// composition root and handed down; never global.
class Configuration {
public:
    explicit Configuration(std::filesystem::path file);

    const std::filesystem::path& File() const { return m_file; }

    // [Service]: the web service (its port, 8080, is fixed) and the request signing values.
    std::string ServiceHost() const;
    std::string AppKey() const;
    std::string Imei() const;
    std::string Secret() const;
    // [Site]: the product web site's host.
    std::string SiteHost() const;
    // [Storage]: the object store.
    std::string StorageEndpoint() const;
    std::string StorageRegion() const;
    std::string StorageAccessKeyId() const;
    std::string StorageAccessKeySecret() const;
    // Time-outs of a put in milliseconds: for the connection, for nothing moving, and for the
    // whole put.
    int StorageConnectTimeoutMs() const;
    int StorageIdleTimeoutMs() const;
    int StorageTotalTimeoutMs() const;
    // [Text]: the OEM and ANSI code page, 936 unless set.
    int CodePage() const;
    // [Platform]: the system drive (empty: the platform's own choice) and the 32 values of the
    // scrambling table (nothing when absent or malformed).
    std::filesystem::path SystemDrive() const;
    std::optional<std::array<std::uint16_t, 32>> ScrambleTable() const;
    // [Http]: time-outs in milliseconds: for the connection, for nothing moving, and for the
    // whole exchange.
    int HttpConnectTimeoutMs() const;
    int HttpIdleTimeoutMs() const;
    int HttpTotalTimeoutMs() const;
    // [Extraction]: how many ffmpeg cut clips at once; 0 when not set (or not positive): the
    // machine chooses then.
    int ExtractionMaxRunning() const;
    // [Recorder] TestTones: 1 when the recorder is to record two test tones instead of the
    // desktop's sound and the microphone, for tests and the demo; never set for a player.
    bool RecorderTestTones() const;

private:
    std::string Text(const char16_t* section, const char16_t* key, const char16_t* fallback = u"") const;
    int Integer(const char16_t* section, const char16_t* key, int fallback) const;

    std::filesystem::path m_file;
};
