/*
 * Implements the plain functions plug-ins call to reach the host: language, warnings, scene, audio
 * and data path. They work on the single HostState that State returns and report calls through
 * Trace, apart from OBSGetAPI and scmpi. A getter therefore sees what the last setter or the
 * embedding program stored.
 */
#include <cstdarg>
#include <cwctype>
#include <string>

#include "recorder/obsapi/HostState.h"
#include "recorder/obsapi/OBSApi.h"
#include "recorder/obsapi/WideText.h"

using namespace obs_host;
using detail::Arg;
using detail::Args;
using detail::State;
using detail::Trace;

namespace {

// Formats like the host's printf family: %s takes a wide text, %d an int.
std::wstring Format(const wchar_t* format, std::va_list values) {
    // Knows only %s, %d and %%. Other specifiers are copied as they stand and take no argument, so
    // "%x %d" with 1 and 2 gives "%x 1", and "%5d" stays "%5d". A null format gives an empty text,
    // and a lone % at the end is kept.
    std::wstring text;
    for (const wchar_t* at = format; at && *at; ++at) {
        if (*at != L'%' || at[1] == L'\0') {
            text += *at;
            continue;
        }
        switch (*++at) {
            case L's': {
                const wchar_t* value = va_arg(values, const wchar_t*);
                text += value ? value : L"(null)";
                break;
            }
            case L'd': text += std::to_wstring(va_arg(values, int)); break;
            case L'%': text += L'%'; break;
            default: text += L'%', text += *at; break;
        }
    }
    return text;
}

}  // namespace

const wchar_t* APIInterface::GetLanguage() const {
    // Points into the host's state, so it stops being valid once the language is set again or the
    // host is reset.
    const wchar_t* language = State().language.c_str();
    Trace("API::GetLanguage", "", Arg(language));
    return language;
}

APIInterface* OBSGetAPI() {
    static APIInterface api;
    return &api;
}

void AppWarning(const wchar_t* format, ...) {
    std::va_list values;
    va_start(values, format);
    const std::wstring text = Format(format, values);
    va_end(values);
    Trace("AppWarning", Args(std::wstring_view(text)));
    detail::Log("warning: " + Utf8FromWide(text));
}

// Orders by lower-cased characters and stops at the first difference or the shared end. "Ab"
// against "abc" gives -1, as the terminator is less than 'c'. Neither pointer may be null.
int scmpi(const wchar_t* left, const wchar_t* right) {
    for (;; ++left, ++right) {
        const auto a = static_cast<wint_t>(std::towlower(static_cast<wint_t>(*left)));
        const auto b = static_cast<wint_t>(std::towlower(static_cast<wint_t>(*right)));
        if (a != b) return a < b ? -1 : 1;
        if (a == 0) return 0;
    }
}

String OBSGetPluginDataPath() {
    Trace("OBSGetPluginDataPath", "", Arg(std::wstring_view(State().pluginDataPath)));
    return String(State().pluginDataPath.c_str());
}

XElement* OBSGetSceneElement() {
    XElement* scene = State().current;
    // An unquoted null means no current scene; a scene's name is traced in quotes.
    Trace("OBSGetSceneElement", "", scene ? Arg(std::wstring_view(scene->SceneName())) : "null");
    return scene;
}

// Gives the stored level even while muted.
float OBSGetDesktopVolume() {
    Trace("OBSGetDesktopVolume", "", Arg(State().desktop.level));
    return State().desktop.level;
}

float OBSGetMicVolume() {
    Trace("OBSGetMicVolume", "", Arg(State().mic.level));
    return State().mic.level;
}

bool OBSGetDesktopMuted() {
    Trace("OBSGetDesktopMuted", "", Arg(State().desktop.muted));
    return State().desktop.muted;
}

bool OBSGetMicMuted() {
    Trace("OBSGetMicMuted", "", Arg(State().mic.muted));
    return State().mic.muted;
}

void OBSSetDesktopVolume(float level, bool finalValue) {
    Trace("OBSSetDesktopVolume", Args(level, finalValue));
    // Setting a volume also unmutes. The level is stored without a range check, and finalValue
    // only appears in the trace.
    State().desktop = AudioState{level, false};
}

void OBSSetMicVolume(float level, bool finalValue) {
    Trace("OBSSetMicVolume", Args(level, finalValue));
    State().mic = AudioState{level, false};
}

void OBSToggleDesktopMute() {
    Trace("OBSToggleDesktopMute", "");
    // The level is left alone, so unmuting returns to the former volume.
    State().desktop.muted = !State().desktop.muted;
}

void OBSToggleMicMute() {
    Trace("OBSToggleMicMute", "");
    State().mic.muted = !State().mic.muted;
}
