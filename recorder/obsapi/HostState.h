#pragma once
// Inside the host library only: the one host of the process and the helpers that report
// what plug-ins call.

#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recorder/obsapi/PluginHost.h"
#include "recorder/obsapi/XElement.h"

namespace obs_host::detail {

struct HostState {
    std::wstring language = L"en";
    std::wstring pluginDataPath = L"pluginData";
    std::list<XElement> scenes;  // a list, so elements handed out never move
    XElement* current = nullptr;
    AudioState desktop;
    AudioState mic;
    CallObserver observer;
    LogSink log;
    std::vector<DialogEvent> nextDialog;
    DialogPresenter presenter;
    std::optional<DialogRecord> lastDialog;
};

HostState& State();

void Trace(std::string operation, std::string arguments, std::string result = {});
void Log(const std::string& line);

// Argument texts as HostCall shows them.
std::string Arg(const wchar_t* text);
std::string Arg(std::wstring_view text);
std::string Arg(float value);
std::string Arg(int value);
std::string Arg(unsigned value);
std::string Arg(long value);
std::string Arg(bool value);

template <typename... Values>
std::string Args(const Values&... values) {
    std::string joined;
    ((joined += (joined.empty() ? "" : ", ") + Arg(values)), ...);
    return joined;
}

}  // namespace obs_host::detail
