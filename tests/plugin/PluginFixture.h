#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempInstallation.h"
#include "recorder/obsapi/PluginHost.h"

// A fresh host and installation folder per test, with the plug-in's shipped string files in
// place, the host's calls and log recorded, and VeskPlugin loaded from the build on demand.
class PluginTest : public ::testing::Test {
protected:
    PluginTest();
    ~PluginTest() override;

    void LoadVesk();
    void UnloadVesk();
    const obs_host::Plugin& Vesk() const;

    // Runs the configuration dialog with these user actions; its result.
    INT_PTR Configure(std::vector<obs_host::DialogEvent> events);
    static std::vector<obs_host::DialogEvent> PressOk(bool boxSet);

    std::filesystem::path SettingsFile() const { return m_install.Root() / "pluginData/vesk.ini"; }
    void WriteSettings(const std::string& text) const;
    std::string Settings() const;
    std::filesystem::path LocaleFolder() const { return m_install.Root() / "plugins/VeskPlugin/locale"; }

    void ClearCalls() { m_calls.clear(); }
    // The texts of the recorded calls whose operation starts with the prefix.
    std::vector<std::string> Calls(const std::string& prefix = "") const;
    // The level sets and mute toggles, in order.
    std::vector<std::string> VolumeCalls() const;

    TempInstallation m_install;
    obs_host::PluginHost m_host;
    std::vector<obs_host::HostCall> m_calls;
    std::vector<std::string> m_log;
};

// The stored text of a scene value; empty when the scene or value is missing.
std::string SceneValue(const std::wstring& scene, const std::wstring& name);
