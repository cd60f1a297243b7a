/*
 * Holds the one HostState of the process and the functions an embedding program uses to set it up
 * and inspect it. Plug-in calls reach the same state: Trace turns each reported call into a
 * HostCall for the observer, and Log sends lines to the sink or to standard error. Setup functions
 * themselves are not traced.
 */
#include "recorder/obsapi/HostState.h"

#include <iostream>

#include "recorder/obsapi/NumberText.h"
#include "recorder/obsapi/WideText.h"
#include "platform/profile/Utf8Path.h"

namespace obs_host {

namespace detail {

HostState& State() {
    // The one host of the process: plug-ins reach it through plain functions.
    static HostState state;
    return state;
}

void Trace(std::string operation, std::string arguments, std::string result) {
    auto& observer = State().observer;
    // Without an observer the call is dropped, not queued, so an observer sees only calls made
    // after it was set.
    if (observer) observer(HostCall{std::move(operation), std::move(arguments), std::move(result)});
}

void Log(const std::string& line) {
    auto& sink = State().log;
    if (sink)
        sink(line);
    else
        std::cerr << line << '\n';
}

// Null is written without quotes, which tells it apart from the text "null".
std::string Arg(const wchar_t* text) { return text ? Arg(std::wstring_view(text)) : "null"; }
std::string Arg(std::wstring_view text) { return '"' + Utf8FromWide(text) + '"'; }
std::string Arg(float value) { return FloatText(value); }
std::string Arg(int value) { return IntText(value); }
std::string Arg(unsigned value) { return std::to_string(value); }
std::string Arg(long value) { return std::to_string(value); }
std::string Arg(bool value) { return value ? "true" : "false"; }

}  // namespace detail

using detail::State;

// Reads like "OBSGetMicMuted() -> true", or "OBSToggleMicMute()" when there is no result.
std::string HostCall::Text() const {
    std::string text = operation + "(" + arguments + ")";
    if (!result.empty()) text += " -> " + result;
    return text;
}

// Replaces everything, including observer, log sink and presenter. The scenes are destroyed, so
// XElement pointers obtained earlier dangle.
void ResetHost() { State() = detail::HostState{}; }

void SetCallObserver(CallObserver observer) { State().observer = std::move(observer); }
void SetLogSink(LogSink sink) { State().log = std::move(sink); }

void SetLanguage(const std::wstring& code) { State().language = code; }

void SetDialogPresenter(DialogPresenter presenter) { State().presenter = std::move(presenter); }

bool SetPluginDataPath(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The folder must exist before plug-ins are told of it; on failure the former path stays in
    // force.
    if (error) return false;
    State().pluginDataPath = WideFromUtf8(text::Utf8Of(folder));
    return true;
}

// Names are unique and compared exactly, case included; asking for an existing one returns that
// scene.
XElement& AddScene(const std::wstring& name) {
    if (XElement* scene = FindScene(name)) return *scene;
    return State().scenes.emplace_back(name);
}

XElement* FindScene(const std::wstring& name) {
    for (auto& scene : State().scenes)
        if (scene.SceneName() == name) return &scene;
    return nullptr;
}

std::vector<const XElement*> Scenes() {
    std::vector<const XElement*> scenes;
    for (const auto& scene : State().scenes) scenes.push_back(&scene);
    return scenes;
}

void SetCurrentScene(const std::optional<std::wstring>& name) {
    // Naming an unknown scene creates it. The pointer stays valid as more scenes are added,
    // because list elements do not move.
    State().current = name ? &AddScene(*name) : nullptr;
}

AudioState Desktop() { return State().desktop; }
AudioState Mic() { return State().mic; }
void SetDesktop(AudioState state) { State().desktop = state; }
void SetMic(AudioState state) { State().mic = state; }

// Replaces a script that has not been used yet; events do not add up.
void ScriptNextDialog(std::vector<DialogEvent> events) { State().nextDialog = std::move(events); }
std::optional<DialogRecord> LastDialog() { return State().lastDialog; }

}  // namespace obs_host
