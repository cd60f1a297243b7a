/*
 * Drives the plug-in host from a text script and prints a transcript of what happens. Run reads
 * the script line by line, SplitWords cuts a line into words, and Execute picks the command by its
 * first word and the number of words, turning text into scenes, audio states or dialog events on
 * the way. Some commands set the host's state through free functions, others act through m_host.
 * Host calls and log lines reach the same output stream through the callbacks set in the
 * constructor. The first command that fails ends the run.
 */
#include "ScriptRunner.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "recorder/obsapi/NumberText.h"
#include "recorder/obsapi/WideText.h"

using namespace obs_host;

namespace {

// Words separated by blanks; "double quotes" keep blanks inside one word.
std::vector<std::string> SplitWords(const std::string& line) {
    // A quote opens a quoted word only where a word begins: a"b c" gives the two words a"b and c".
    // A pair of quotes with nothing between them gives an empty word, which still counts as an
    // argument.
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
        } else if (line[i] == '"') {
            const auto close = line.find('"', i + 1);
            // For "ab" at i = 0, close is 3 and the length 3 - 0 - 1 = 2. Without a closing quote
            // the word takes the rest of the line.
            words.push_back(line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1));
            i = close == std::string::npos ? line.size() : close + 1;
        } else {
            const auto end = line.find_first_of(" \t\r", i);
            words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
            i = end == std::string::npos ? line.size() : end;
        }
    }
    return words;
}

bool Fail(std::string& error, std::string reason) {
    error = std::move(reason);
    return false;
}

std::string Quoted(const std::wstring& text) { return '"' + Utf8FromWide(text) + '"'; }

std::string Describe(const AudioState& state) {
    return FloatText(state.level) + (state.muted ? " muted" : " unmuted");
}

std::optional<std::wstring> SceneArgument(const std::string& word) {
    // An empty optional stands for no scene, so a scene that is itself called none cannot be
    // chosen through this argument.
    if (word == "none") return std::nullopt;
    return WideFromUtf8(word);
}

std::optional<AudioState> AudioArgument(const std::vector<std::string>& words) {
    // words[1] is read unchecked: Execute calls this only with two or three words. Without a third
    // word the source is unmuted, so "set-mic 0.5" gives level 0.5, unmuted.
    const auto level = ParseFloat(words[1]);
    if (!level || (words.size() == 3 && words[2] != "muted" && words[2] != "unmuted")) return std::nullopt;
    return AudioState{*level, words.size() == 3 && words[2] == "muted"};
}

// Turns the words from index first on into dialog actions, in script order: "check 5 ok" becomes
// Check 5, then Press IDOK. No words give an empty list, which is valid; an unknown word, or one
// that lacks its number, voids the whole list.
std::optional<std::vector<DialogEvent>> DialogEvents(const std::vector<std::string>& words, std::size_t first) {
    std::vector<DialogEvent> events;
    for (std::size_t i = first; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "ok") {
            events.push_back({DialogEvent::Kind::Press, IDOK});
        } else if (word == "cancel") {
            events.push_back({DialogEvent::Kind::Press, IDCANCEL});
        } else if ((word == "check" || word == "uncheck" || word == "press") && i + 1 < words.size()) {
            const auto id = ParseInt(words[++i]);
            if (!id) return std::nullopt;
            const auto kind = word == "check"     ? DialogEvent::Kind::Check
                              : word == "uncheck" ? DialogEvent::Kind::Uncheck
                                                  : DialogEvent::Kind::Press;
            events.push_back({kind, *id});
        } else {
            return std::nullopt;
        }
    }
    return events;
}

}  // namespace

ScriptRunner::ScriptRunner(std::ostream& out, std::filesystem::path pluginFolder, std::filesystem::path dataFolder)
    : m_out(out), m_pluginFolder(std::move(pluginFolder)), m_dataFolder(std::move(dataFolder)) {
    SetCallObserver([this](const HostCall& call) { m_out << "  " << call.Text() << '\n'; });
    SetLogSink([this](const std::string& line) { m_out << "  log: " << line << '\n'; });
}

ScriptRunner::~ScriptRunner() {
    // The callbacks hold this, so they must not outlive the runner. m_host is destroyed after this
    // body, so calls made during its destruction are no longer printed.
    SetCallObserver({});
    SetLogSink({});
}

bool ScriptRunner::Run(std::istream& script, std::string& error) {
    std::string line;
    // Blank lines and comments are counted too, so the number in an error matches the line in the
    // script.
    for (int number = 1; std::getline(script, line); ++number) {
        const auto words = SplitWords(line);
        if (words.empty() || words.front().starts_with('#')) continue;
        // Printed before the command runs, so that the calls it causes appear below it.
        m_out << "> " << line.substr(line.find_first_not_of(" \t")) << '\n';
        if (!Execute(words, error)) {
            error = "line " + std::to_string(number) + ": " + error;
            return false;
        }
    }
    m_out << "> (end of script)\n";
    // Unloading here, while the callbacks are still set, gets the calls plug-ins make on unloading
    // into the output. A failed script returns earlier and skips this.
    m_host.UnloadAll();
    return true;
}

bool ScriptRunner::Execute(const std::vector<std::string>& words, std::string& error) {
    const std::string& command = words.front();
    const std::size_t count = words.size();
    // The default reason, reported by each plain "return false" below; Fail, and Load when it
    // gives its own reason, replace it.
    error = "cannot read \"" + command + "\" with these arguments";

    if (command == "language" && count == 2) {
        SetLanguage(WideFromUtf8(words[1]));
    } else if (command == "scene" && count == 2) {
        AddScene(WideFromUtf8(words[1]));
    } else if (command == "value" && count == 4) {
        AddScene(WideFromUtf8(words[1])).SetText(WideFromUtf8(words[2]), words[3]);
    } else if (command == "current" && count == 2) {
        SetCurrentScene(SceneArgument(words[1]));
    } else if ((command == "set-desktop" || command == "set-mic") && (count == 2 || count == 3)) {
        const auto state = AudioArgument(words);
        if (!state) return false;
        command == "set-desktop" ? SetDesktop(*state) : SetMic(*state);
    } else if (command == "load" && count == 2) {
        if (!m_host.Load(m_pluginFolder, words[1], error)) return false;
        const Plugin& plugin = *m_host.Find(words[1]);
        // Both texts are fetched before the output line is begun, since a host call made by the
        // plug-in meanwhile would print into the middle of it.
        const std::wstring name = plugin.DisplayName();
        const std::wstring description = plugin.Description();
        m_out << "  loaded " << words[1] << ": " << Quoted(name) << ", " << Quoted(description) << '\n';
    } else if (command == "unload" && count == 2) {
        if (!m_host.Unload(words[1])) return Fail(error, "no plug-in " + words[1] + " is loaded");
    } else if (command == "switch" && count == 2) {
        m_host.SwitchScene(SceneArgument(words[1]));
    } else if ((command == "desktop-volume" || command == "mic-volume") && count == 2) {
        const auto level = ParseFloat(words[1]);
        if (!level) return false;
        command == "desktop-volume" ? m_host.SetDesktopVolume(*level) : m_host.SetMicVolume(*level);
    } else if (command == "desktop-mute" && count == 1) {
        m_host.ToggleDesktopMute();
    } else if (command == "mic-mute" && count == 1) {
        m_host.ToggleMicMute();
    } else if (command == "configure" && count >= 2) {
        const Plugin* plugin = m_host.Find(words[1]);
        const auto events = DialogEvents(words, 2);
        if (!plugin) return Fail(error, "no plug-in " + words[1] + " is loaded");
        if (!events) return false;
        // The answers must be in place before Configure runs the dialog that takes them.
        ScriptNextDialog(*events);
        const auto result = plugin->Configure(nullptr);
        if (!result) return Fail(error, words[1] + " has no configuration");
        if (const auto dialog = LastDialog()) {
            m_out << "  dialog " << Quoted(dialog->caption);
            for (const auto& control : dialog->controls)
                m_out << " [" << control.id << ' ' << Quoted(control.text) << (control.checked ? " checked]" : "]");
            m_out << '\n';
        }
        m_out << "  result " << *result << '\n';
    } else if (command == "show" && count == 1) {
        Show();
    } else if (command == "show-data" && count == 2) {
        return ShowDataFile(words[1], error);
    } else {
        return false;
    }
    return true;
}

void ScriptRunner::Show() const {
    m_out << "  desktop " << Describe(Desktop()) << ", mic " << Describe(Mic()) << '\n';
    for (const XElement* scene : Scenes()) {
        m_out << "  scene " << Quoted(scene->SceneName()) << ':';
        if (scene->Values().empty()) m_out << " (nothing stored)";
        for (const auto& [name, text] : scene->Values()) m_out << ' ' << Utf8FromWide(name) << '=' << text;
        m_out << '\n';
    }
}

bool ScriptRunner::ShowDataFile(const std::string& name, std::string& error) const {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return Fail(error, "show-data takes a file name in the plug-in data folder");
    std::ifstream file(m_dataFolder / name);
    // A missing file is a printed result and not a failure, so the script goes on.
    if (!file) {
        m_out << "  (no file " << name << ")\n";
        return true;
    }
    std::string line;
    while (std::getline(file, line)) m_out << "  | " << line << '\n';
    return true;
}
