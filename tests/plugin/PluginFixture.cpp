/*
 * Gives each plug-in test a reset host whose calls and log lines are collected, and helpers to
 * load the plug-in, drive its dialog and read back what happened. The constructor prepares the
 * folders and string files but loads nothing, so a test can first choose the language, settings
 * and volumes. Tests then act through the host and filter the collected calls by operation name.
 */
#include "PluginFixture.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace obs_host;

PluginTest::PluginTest() {
    ResetHost();
    SetCallObserver([this](const HostCall& call) { m_calls.push_back(call); });
    SetLogSink([this](const std::string& line) { m_log.push_back(line); });
    // Must name the same folder as SettingsFile, or tests would write and read a file the plug-in
    // does not use.
    EXPECT_TRUE(SetPluginDataPath(m_install.Root() / "pluginData"));
    fs::create_directories(LocaleFolder());
    for (const char* file : {"en.txt", "zh.txt"})
        fs::copy_file(SourceDir() / "VeskPlugin/locale" / file, LocaleFolder() / file);
}

PluginTest::~PluginTest() {
    // Runs while the members still exist, so calls made during unloading can still be recorded.
    m_host.UnloadAll();
    ResetHost();
}

void PluginTest::LoadVesk() {
    std::string error;
    ASSERT_TRUE(m_host.Load(VESK_PLUGIN_DIR, "VeskPlugin", error)) << error;
}

void PluginTest::UnloadVesk() { ASSERT_TRUE(m_host.Unload("VeskPlugin")); }

// Valid only while the plug-in is loaded, because the result of Find is dereferenced directly.
const Plugin& PluginTest::Vesk() const { return *m_host.Find("VeskPlugin"); }

INT_PTR PluginTest::Configure(std::vector<DialogEvent> events) {
    ScriptNextDialog(std::move(events));
    // -100 marks a call that gave no result, distinct from IDOK, IDCANCEL and the host's -1.
    return Vesk().Configure(nullptr).value_or(-100);
}

std::vector<DialogEvent> PluginTest::PressOk(bool boxSet) {
    return {{boxSet ? DialogEvent::Kind::Check : DialogEvent::Kind::Uncheck, 1001},
            {DialogEvent::Kind::Press, IDOK}};
}

void PluginTest::WriteSettings(const std::string& text) const { std::ofstream(SettingsFile(), std::ios::binary) << text; }

std::string PluginTest::Settings() const {
    std::ifstream file(SettingsFile(), std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

std::vector<std::string> PluginTest::Calls(const std::string& prefix) const {
    std::vector<std::string> texts;
    // Matches on the operation name but returns the full text with arguments; an empty prefix
    // matches every call.
    for (const auto& call : m_calls)
        if (call.operation.starts_with(prefix)) texts.push_back(call.Text());
    return texts;
}

std::vector<std::string> PluginTest::VolumeCalls() const {
    std::vector<std::string> texts;
    for (const auto& call : m_calls)
        if (call.operation.starts_with("OBSSet") || call.operation.starts_with("OBSToggle")) texts.push_back(call.Text());
    return texts;
}

std::string SceneValue(const std::wstring& scene, const std::wstring& name) {
    const XElement* element = FindScene(scene);
    if (!element) return {};
    const auto found = element->Values().find(name);
    return found == element->Values().end() ? std::string() : found->second;
}
