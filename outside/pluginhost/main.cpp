// The plug-in host: loads plug-ins from a folder and replays a scripted session against them
// (docs/plugin-host-script.md).
#include <fstream>
#include <iostream>
#include <string>

#include "ScriptRunner.h"
#include "recorder/obsapi/PluginHost.h"

namespace {

// Gives back the exit status, so that main can return the call directly.
int Usage() {
    std::cerr << "usage: pluginhost [--plugins FOLDER] [--data FOLDER] SCRIPT|-\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path plugins = "plugins";
    std::filesystem::path data = "pluginData";
    std::string scriptName;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // The conditional picks which of the two paths is assigned, and ++i consumes the value so
        // that it is not taken for the script name.
        if ((argument == "--plugins" || argument == "--data") && i + 1 < argc)
            (argument == "--plugins" ? plugins : data) = argv[++i];
        else if (scriptName.empty())
            scriptName = argument;
        else
            return Usage();
    }
    if (scriptName.empty()) return Usage();

    std::ifstream file;
    // For "-" the file stays unopened and Run reads standard input instead.
    if (scriptName != "-") {
        file.open(scriptName);
        if (!file) {
            std::cerr << "pluginhost: cannot read script " << scriptName << '\n';
            return 2;
        }
    }
    if (!obs_host::SetPluginDataPath(data)) {
        std::cerr << "pluginhost: cannot create the plug-in data folder " << data.string() << '\n';
        return 1;
    }

    std::string error;
    bool ran = false;
    {
        // The inner block ends the runner, and the plug-in host inside it, before the outcome is
        // reported; error and ran live outside it for that reason.
        ScriptRunner runner(std::cout, plugins, data);
        ran = runner.Run(scriptName == "-" ? std::cin : file, error);
    }
    if (!ran) {
        std::cerr << "pluginhost: " << error << '\n';
        return 1;
    }
    return 0;
}
