/*
 * Turns the program's arguments into one message to the running recorder, or runs a plug-in's
 * configuration dialog in this process. RunCommand checks the option and its exact argument count,
 * converts names and levels to the numbers the messages carry, and leaves the sending to Tell. The
 * exit code is 0 when the request was carried out, 1 when it failed, and 2 when the arguments were
 * wrong and nothing was sent.
 */
#include "Commands.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "KestroSrMessages.h"
#include "Studio.h"

namespace recorder {

namespace {

const char kUsage[] =
    "usage: KestroSr [--press-hotkey | --scene NAME | --volume desktop|mic LEVEL | --mute desktop|mic |"
    " --configure PLUGIN]\n";

// Sends one of our messages to the running recorder; the exit code.
int Tell(ports::Desktop& desktop, std::uint32_t message, std::uint64_t wParam, std::uint64_t lParam) {
    const auto window = desktop.FindInstallationWindow(protocol::kRecorderWindowClass, u"");
    const auto result = window ? desktop.SendMessage(*window, message, wParam, lParam) : std::nullopt;
    if (!result) {
        std::fprintf(stderr, "KestroSr: no recorder is running\n");
        return 1;
    }
    // The recorder answers 1 to a scene, volume or mute request it carried out. It answers 0 to
    // every hotkey press, so there 0 is no refusal.
    if (*result == 0 && message != KESTROSR_PRESS_HOTKEY) {
        std::fprintf(stderr, "KestroSr: the recorder refused the request\n");
        return 1;
    }
    return 0;
}

std::optional<std::uint64_t> SourceOf(const std::string& name) {
    if (name == "desktop") return 0;
    if (name == "mic") return 1;
    return std::nullopt;
}

// The plug-in is loaded into a Studio of this process, apart from the running recorder's own,
// which is why that one has to be told to reload.
int ConfigurePlugin(ports::Desktop& desktop, const std::string& name, const std::function<void()>& showDialogs) {
    Studio studio(kPluginDataFolder);
    showDialogs();
    if (const auto failure = studio.LoadPlugin(kPluginFolder, name)) {
        std::fprintf(stderr, "KestroSr: %s\n", failure->c_str());
        return 1;
    }
    // Find is dereferenced unchecked: it relies on LoadPlugin having just succeeded for the same
    // name.
    const auto result = studio.Find(name)->Configure(nullptr);
    if (!result) {
        std::fprintf(stderr, "KestroSr: plug-in %s has nothing to configure\n", name.c_str());
        return 1;
    }
    std::printf("%s: dialog ended with %ld\n", name.c_str(), static_cast<long>(*result));
    std::fflush(stdout);
    // 1 is the dialog's OK. The reload's answer is ignored, so configuring succeeds without a
    // running recorder too.
    if (*result == 1)
        if (const auto window = desktop.FindInstallationWindow(protocol::kRecorderWindowClass, u""))
            desktop.SendMessage(*window, KESTROSR_RELOAD_PLUGINS, 0, 0);
    return 0;
}

}  // namespace

int RunCommand(ports::Desktop& desktop, const std::vector<std::string>& arguments,
               const std::function<void()>& showDialogs) {
    const auto count = arguments.size();
    const std::string option = count > 0 ? arguments[0] : "";
    if (option == "--press-hotkey" && count == 1) return Tell(desktop, KESTROSR_PRESS_HOTKEY, 0, 0);
    if (option == "--scene" && count == 2) {
        const auto index = Studio::SceneIndexOf(arguments[1]);
        if (!index) {
            std::fprintf(stderr, "KestroSr: no scene %s (the scenes are Game and Desktop)\n", arguments[1].c_str());
            return 2;
        }
        return Tell(desktop, KESTROSR_SWITCH_SCENE, static_cast<std::uint64_t>(*index), 0);
    }
    if (option == "--volume" && count == 3 && SourceOf(arguments[1])) {
        char* end = nullptr;
        const double level = std::strtod(arguments[2].c_str(), &end);
        // Rejects text with no number, trailing characters ("0.5x") and, because the range test is
        // negated, NaN.
        if (end == arguments[2].c_str() || *end != '\0' || !(level >= 0.0 && level <= 1.0)) {
            std::fprintf(stderr, "KestroSr: a level is a number from 0 to 1\n");
            return 2;
        }
        // Rounded to the nearest thousandth: 0.7256 gives 725.6 + 0.5 = 726.1, sent as 726.
        return Tell(desktop, KESTROSR_SET_VOLUME, *SourceOf(arguments[1]),
                    static_cast<std::uint64_t>(level * 1000.0 + 0.5));
    }
    if (option == "--mute" && count == 2 && SourceOf(arguments[1]))
        return Tell(desktop, KESTROSR_TOGGLE_MUTE, *SourceOf(arguments[1]), 0);
    if (option == "--configure" && count == 2) return ConfigurePlugin(desktop, arguments[1], showDialogs);
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace recorder
