#pragma once
// The hosting side of the plug-in host library: what a host program (the plug-in host, the
// recorder) uses to set up scenes, levels and language, to load plug-ins by name, and to
// deliver scene switches and volume changes to them.
//
// There is one host per process, as plug-ins reach it through plain functions (OBSApi.h); its
// state lives in this shared library, so a host and every plug-in it loads see the same
// scenes and levels. Use it from one thread, the one that calls the plug-ins.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "recorder/obsapi/WinTypes.h"
#include "recorder/obsapi/XElement.h"

namespace obs_host {

namespace detail {
class ModuleLibrary;
}

// What a plug-in's library file is named: its name and this.
#ifdef _WIN32
inline constexpr char kPluginFileSuffix[] = ".dll";
#else
inline constexpr char kPluginFileSuffix[] = ".so";
#endif

// One call a plug-in made on the host, as text: numbers in their shortest exact form, wide
// texts in UTF-8 between double quotes.
struct HostCall {
    std::string operation;  // "OBSSetDesktopVolume", "ConfigFile::SetInt", "XElement(Game)::GetInt"
    std::string arguments;  // "0.5, true"
    std::string result;     // empty for calls without a result
    std::string Text() const;  // "OBSGetMicMuted() -> false"
};

using CallObserver = std::function<void(const HostCall&)>;
using LogSink = std::function<void(const std::string& line)>;

// Back to a fresh host: no scenes, no current scene, both sources at level 1 and not muted,
// language "en", plug-in data folder "pluginData", no observer, log to standard error, no
// scripted dialog, no dialog presenter.
void ResetHost();

void SetCallObserver(CallObserver observer);
void SetLogSink(LogSink sink);

void SetLanguage(const std::wstring& code);
// The folder returned by OBSGetPluginDataPath; created when missing. False when it cannot be.
bool SetPluginDataPath(const std::filesystem::path& folder);

// Adds a scene (nothing when it exists) and returns its element.
XElement& AddScene(const std::wstring& name);
XElement* FindScene(const std::wstring& name);
std::vector<const XElement*> Scenes();
// Makes the scene current, adding it when missing; nothing makes no scene current.
void SetCurrentScene(const std::optional<std::wstring>& name);

struct AudioState {
    float level = 1.0f;
    bool muted = false;
};
AudioState Desktop();
AudioState Mic();
// Sets a source's state without telling the plug-ins (the state the host starts with).
void SetDesktop(AudioState state);
void SetMic(AudioState state);

// One user action in a headless dialog.
struct DialogEvent {
    enum class Kind { Check, Uncheck, Press } kind;
    int controlId;
};
// The events the next OBSDialogBox replays; used up by that dialog.
void ScriptNextDialog(std::vector<DialogEvent> events);

// A dialog on screen, as a presenter sees it: the controls as the plug-in has set them up, and
// the user's clicks, which reach the plug-in's dialog procedure.
class LiveDialog {
public:
    struct Control {
        int id;
        ControlKind kind;
        std::wstring text;
        bool checked;
    };
    virtual ~LiveDialog() = default;
    virtual std::wstring Caption() const = 0;
    // The template's size in dialog units.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual std::vector<Control> Controls() const = 0;
    // A click on a control; a check box changes its state first, as its button does.
    virtual void Click(int controlId) = 0;
    // The result once the procedure has ended the dialog.
    virtual std::optional<INT_PTR> Result() const = 0;
};
// Shows a dialog for real and returns once the procedure has ended it or the user has closed
// the window (which then gets the Cancel command).
using DialogPresenter = std::function<void(LiveDialog&)>;
// Dialogs without scripted events go to the presenter from now on; nothing: all run headless.
void SetDialogPresenter(DialogPresenter presenter);

// How the last dialog looked when it ended.
struct DialogRecord {
    struct Control {
        int id;
        std::wstring text;
        bool checked;
    };
    int templateId = 0;
    std::wstring caption;
    std::vector<Control> controls;
    INT_PTR result = 0;
};
std::optional<DialogRecord> LastDialog();

// One plug-in library, loaded and started. LoadPlugin and UnloadPlugin are required exports;
// the others are called when the library has them.
class Plugin {
public:
    // Loads "<folder>/<name><kPluginFileSuffix>" and calls its LoadPlugin. Nothing, and the reason in error,
    // when it cannot be loaded or lacks a required export.
    static std::unique_ptr<Plugin> Load(const std::filesystem::path& folder, const std::string& name,
                                        std::string& error);
    // Calls UnloadPlugin and unloads the library.
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    const std::string& Name() const { return m_name; }
    std::wstring DisplayName() const;  // GetPluginName, or the file's name
    std::wstring Description() const;  // GetPluginDescription, or empty
    // Runs ConfigPlugin; nothing when the plug-in has no configuration.
    std::optional<INT_PTR> Configure(HWND parent) const;

    void OnSceneSwitch(const wchar_t* scene) const;
    void OnDesktopVolumeChanged(float level, bool muted, bool finalValue) const;
    void OnMicVolumeChanged(float level, bool muted, bool finalValue) const;

private:
    Plugin() = default;

    std::string m_name;
    std::unique_ptr<detail::ModuleLibrary> m_library;
    void (*m_unload)() = nullptr;
    INT_PTR (*m_config)(HWND) = nullptr;
    const wchar_t* (*m_getName)() = nullptr;
    const wchar_t* (*m_getDescription)() = nullptr;
    void (*m_sceneSwitch)(const wchar_t*) = nullptr;
    void (*m_desktopChanged)(float, bool, bool) = nullptr;
    void (*m_micChanged)(float, bool, bool) = nullptr;
};

// The host's plug-ins and the events it delivers to them, in the order they were loaded.
class PluginHost {
public:
    // Loads a plug-in from the folder by name; false and the reason when it fails or one of
    // that name is loaded already.
    bool Load(const std::filesystem::path& folder, const std::string& name, std::string& error);
    // Unloads one plug-in; false when none has that name.
    bool Unload(const std::string& name);
    // Unloads all, last loaded first.
    void UnloadAll();
    ~PluginHost() { UnloadAll(); }

    Plugin* Find(const std::string& name) const;

    // The user switched scenes (nothing: no scene is current now).
    void SwitchScene(const std::optional<std::wstring>& name) const;
    // The user changed a level (which unmutes the source) or toggled a mute; the plug-ins
    // hear the new state.
    void SetDesktopVolume(float level) const;
    void ToggleDesktopMute() const;
    void SetMicVolume(float level) const;
    void ToggleMicMute() const;

private:
    std::vector<std::unique_ptr<Plugin>> m_plugins;
};

}  // namespace obs_host
