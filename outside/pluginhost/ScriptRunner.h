#pragma once
#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "recorder/obsapi/PluginHost.h"

// Replays a plug-in host script (docs/plugin-host-script.md) against the process's host,
// printing each command, every call the plug-ins make on the host and what the host logs.
class ScriptRunner {
public:
    ScriptRunner(std::ostream& out, std::filesystem::path pluginFolder, std::filesystem::path dataFolder);
    ~ScriptRunner();

    // False and the reason ("line 3: ...") at the first command that cannot be run.
    bool Run(std::istream& script, std::string& error);

private:
    bool Execute(const std::vector<std::string>& words, std::string& error);
    void Show() const;
    bool ShowDataFile(const std::string& name, std::string& error) const;

    std::ostream& m_out;
    std::filesystem::path m_pluginFolder;
    std::filesystem::path m_dataFolder;
    obs_host::PluginHost m_host;
};
