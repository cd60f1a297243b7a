#include "Configuration.h"

#include "PrivateProfile.h"
#include "Utf16.h"

Configuration::Configuration(std::filesystem::path file) : m_file(std::move(file)) {}

// Keys and fallbacks are UTF-16 as the profile functions take them, and the result becomes UTF-8
// for the callers. Without a fallback of its own, a missing entry reads as an empty string, the
// same as an entry left empty.
std::string Configuration::Text(const char16_t* section, const char16_t* key, const char16_t* fallback) const {
    return text::ToUtf8(profile::GetPrivateProfileStringW(section, key, fallback, profile::kWhole, m_file));
}

// No range check is made here: a zero or negative number in the file reaches the caller as it
// stands.
int Configuration::Integer(const char16_t* section, const char16_t* key, int fallback) const {
    return profile::GetPrivateProfileIntW(section, key, fallback, m_file);
}

std::string Configuration::ServiceHost() const { return Text(u"Service", u"Host"); }
std::string Configuration::AppKey() const { return Text(u"Service", u"AppKey"); }
std::string Configuration::Imei() const { return Text(u"Service", u"Imei"); }
std::string Configuration::Secret() const { return Text(u"Service", u"Secret"); }
std::string Configuration::SiteHost() const { return Text(u"Site", u"Host"); }
std::string Configuration::StorageEndpoint() const { return Text(u"Storage", u"Endpoint"); }
std::string Configuration::StorageRegion() const { return Text(u"Storage", u"Region"); }
std::string Configuration::StorageAccessKeyId() const { return Text(u"Storage", u"AccessKeyId"); }
std::string Configuration::StorageAccessKeySecret() const { return Text(u"Storage", u"AccessKeySecret"); }
int Configuration::StorageConnectTimeoutMs() const { return Integer(u"Storage", u"ConnectTimeoutMs", 60000); }
int Configuration::StorageIdleTimeoutMs() const { return Integer(u"Storage", u"IdleTimeoutMs", 30000); }
int Configuration::StorageTotalTimeoutMs() const { return Integer(u"Storage", u"TotalTimeoutMs", 300000); }
int Configuration::CodePage() const { return Integer(u"Text", u"CodePage", 936); }
std::filesystem::path Configuration::SystemDrive() const { return Text(u"Platform", u"SystemDrive"); }
int Configuration::HttpConnectTimeoutMs() const { return Integer(u"Http", u"ConnectTimeoutMs", 60000); }
int Configuration::HttpIdleTimeoutMs() const { return Integer(u"Http", u"IdleTimeoutMs", 30000); }
int Configuration::HttpTotalTimeoutMs() const { return Integer(u"Http", u"TotalTimeoutMs", 90000); }

int Configuration::ExtractionMaxRunning() const {
    const int configured = Integer(u"Extraction", u"MaxRunning", 0);
    // A negative number becomes 0, so callers have one value to test for "not set".
    return configured > 0 ? configured : 0;
}

bool Configuration::RecorderTestTones() const { return Integer(u"Recorder", u"TestTones", 0) == 1; }

// Strict on purpose of shape: 32 groups of 4 digits and 31 commas make exactly 159 characters, and
// a blank, a short group or a trailing comma yields nothing rather than a partly filled table.
std::optional<std::array<std::uint16_t, 32>> Configuration::ScrambleTable() const {
    // 32 four-digit hexadecimal values separated by commas.
    const std::string text = Text(u"Platform", u"ScrambleTable");
    std::array<std::uint16_t, 32> table{};
    std::size_t pos = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != ',') return std::nullopt;
            ++pos;
        }
        unsigned value = 0;
        for (int digit = 0; digit < 4; ++digit, ++pos) {
            if (pos >= text.size()) return std::nullopt;
            const char c = text[pos];
            const int v = (c >= '0' && c <= '9')   ? c - '0'
                          : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                          : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                                   : -1;
            if (v < 0) return std::nullopt;
            // Each digit shifts the earlier ones up by four bits: "01aF" goes 0, 1, 0x1A, 0x1AF.
            value = value << 4 | static_cast<unsigned>(v);
        }
        table[i] = static_cast<std::uint16_t>(value);
    }
    // Catches text left over after the last value, such as a 33rd one.
    if (pos != text.size()) return std::nullopt;
    return table;
}
