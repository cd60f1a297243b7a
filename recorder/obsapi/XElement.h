#pragma once
#include <map>
#include <string>

// A scene's settings element: named values the host keeps with the scene. Values are kept as
// text, as the host stores them; a value that does not read as the asked kind gives the
// default.
class XElement {
public:
    explicit XElement(std::wstring sceneName) : m_sceneName(std::move(sceneName)) {}

    float GetFloat(const wchar_t* name, float defaultValue);
    int GetInt(const wchar_t* name, int defaultValue);
    void SetFloat(const wchar_t* name, float value);
    void SetInt(const wchar_t* name, int value);

    // For the host, untraced: the scene it belongs to and its stored texts.
    const std::wstring& SceneName() const { return m_sceneName; }
    const std::map<std::wstring, std::string>& Values() const { return m_values; }
    void SetText(const std::wstring& name, std::string text) { m_values[name] = std::move(text); }

private:
    std::string Operation(const char* name) const;

    std::wstring m_sceneName;
    std::map<std::wstring, std::string> m_values;
};
