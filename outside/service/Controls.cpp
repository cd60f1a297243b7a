/*
 * Reads one operation's section of the control file into a Control, with a missing key leaving the
 * default. An empty file path means no control at all.
 */
#include "Controls.h"

#include <fstream>
#include <iterator>

#include "platform/profile/PrivateProfile.h"
#include "platform/profile/Utf16.h"

Control ReadControl(const std::filesystem::path& file, const std::string& operation) {
    Control control;
    if (file.empty()) return control;
    const std::u16string section = text::FromUtf8(operation);
    auto text = [&](const char16_t* key) {
        return text::ToUtf8(profile::GetPrivateProfileStringW(section, key, u"", profile::kWhole, file));
    };
    const int status = profile::GetPrivateProfileIntW(section, u"Status", 0, file);
    // Zero and negative numbers count as no status, like a missing key.
    if (status > 0) control.status = status;
    control.delayMs = profile::GetPrivateProfileIntW(section, u"DelayMs", 0, file);
    control.dripMs = profile::GetPrivateProfileIntW(section, u"DripMs", 0, file);
    // Later keys win: Body replaces EmptyBody, and BodyFile replaces both. An empty Body reads as
    // absent, hence the separate key for an empty answer. A BodyFile that cannot be opened gives
    // an empty body.
    if (profile::GetPrivateProfileIntW(section, u"EmptyBody", 0, file) != 0) control.body = std::string();
    if (const std::string body = text(u"Body"); !body.empty()) control.body = body;
    if (const std::string bodyFile = text(u"BodyFile"); !bodyFile.empty()) {
        std::ifstream in(bodyFile, std::ios::binary);
        control.body = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return control;
}
