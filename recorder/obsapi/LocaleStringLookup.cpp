/*
 * Loads "Key=Text" files into a map and looks texts up for plug-ins and for the host.
 * LoadStringFile may be called repeatedly, each file merging into m_texts, while LookupString also
 * records unknown keys in m_missing so that it can return a lasting pointer.
 */
#include "recorder/obsapi/LocaleStringLookup.h"

#include <fstream>
#include <sstream>

#include "recorder/obsapi/HostState.h"
#include "recorder/obsapi/Trimmed.h"
#include "recorder/obsapi/WideText.h"
#include "platform/profile/Utf8Path.h"

bool LocaleStringLookup::LoadStringFile(const wchar_t* path, bool keepExisting) {
    using namespace obs_host;
    std::ifstream file(text::PathOfUtf8(Utf8FromWide(path ? path : L"")), std::ios::binary);
    const bool opened = file.is_open();
    detail::Trace("LocaleStringLookup::LoadStringFile", detail::Args(path, keepExisting), detail::Arg(opened));
    if (!opened) return false;

    std::stringstream content;
    content << file.rdbuf();
    std::string text = content.str();
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);

    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string_view trimmed = Trimmed(line, " \t\r");
        if (trimmed.empty() || trimmed.front() == '#') continue;
        // Only the first '=' splits, so "Url=a=b" gives the text "a=b".
        const auto equals = trimmed.find('=');
        if (equals == std::string_view::npos) continue;
        const std::wstring key = WideFromUtf8(Trimmed(trimmed.substr(0, equals), " \t\r"));
        // The check also covers keys added earlier from the same file: with keepExisting true the
        // first duplicate wins, otherwise the last.
        if (key.empty() || (keepExisting && m_texts.count(key))) continue;
        m_texts[key] = WideFromUtf8(Trimmed(trimmed.substr(equals + 1), " \t\r"));
    }
    return true;
}

const wchar_t* LocaleStringLookup::LookupString(const wchar_t* key) {
    using namespace obs_host;
    const std::wstring wanted = key ? key : L"";
    const std::wstring* text = nullptr;
    if (auto found = m_texts.find(wanted); found != m_texts.end())
        text = &found->second;
    else
        text = &m_missing.try_emplace(wanted, wanted).first->second;
    detail::Trace("LocaleStringLookup::LookupString", detail::Args(key), detail::Arg(std::wstring_view(*text)));
    return text->c_str();
}

const std::wstring* LocaleStringLookup::Find(const std::wstring& key) const {
    const auto found = m_texts.find(key);
    return found == m_texts.end() ? nullptr : &found->second;
}
