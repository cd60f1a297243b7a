/*
 * Reads and writes a scene's named values as text and traces each read or write under a name that
 * includes the scene. Getters trace after the lookup, since the trace carries the value they
 * return.
 */
#include "recorder/obsapi/XElement.h"

#include "recorder/obsapi/HostState.h"
#include "recorder/obsapi/NumberText.h"

using namespace obs_host;

std::string XElement::Operation(const char* name) const {
    return "XElement(" + detail::Arg(std::wstring_view(m_sceneName)) + ")::" + name;
}

float XElement::GetFloat(const wchar_t* name, float defaultValue) {
    // A std::wstring key cannot be built from null, so a null name is looked up as an empty one.
    const auto found = m_values.find(name ? name : L"");
    const float value = found == m_values.end() ? defaultValue : ParseFloat(found->second).value_or(defaultValue);
    detail::Trace(Operation("GetFloat"), detail::Args(name, defaultValue), detail::Arg(value));
    return value;
}

int XElement::GetInt(const wchar_t* name, int defaultValue) {
    const auto found = m_values.find(name ? name : L"");
    // The text must be a whole integer: a stored "0.5" gives the default here, not 0.
    const int value = found == m_values.end() ? defaultValue : ParseInt(found->second).value_or(defaultValue);
    detail::Trace(Operation("GetInt"), detail::Args(name, defaultValue), detail::Arg(value));
    return value;
}

void XElement::SetFloat(const wchar_t* name, float value) {
    // Traced before the null test, so a call with a null name is still reported although it stores
    // nothing.
    detail::Trace(Operation("SetFloat"), detail::Args(name, value));
    if (name) m_values[name] = FloatText(value);
}

void XElement::SetInt(const wchar_t* name, int value) {
    detail::Trace(Operation("SetInt"), detail::Args(name, value));
    if (name) m_values[name] = IntText(value);
}
