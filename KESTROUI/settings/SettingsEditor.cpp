#include "SettingsEditor.h"

#include <limits>
#include <string>

#include "Hotkeys.h"
#include "SettingsFiles.h"
#include "protocol/RecorderMessages.h"
#include "protocol/StorableKeys.h"

namespace settings {

namespace {

constexpr int kMiddleButton = 4;

std::u16string DecimalText(int value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

int ModeValue(RecordModeChoice choice) {
    switch (choice) {
    case RecordModeChoice::Replay: return 0;
    case RecordModeChoice::AdvanceRecording: return 1;
    default: return 2;
    }
}

RecordModeChoice ModeChoice(int value) {
    if (value == 0) return RecordModeChoice::Replay;
    if (value == 1) return RecordModeChoice::AdvanceRecording;
    return RecordModeChoice::SmartRecording;
}

}  // namespace

SettingsEditor::SettingsEditor(const ports::SystemInfo& system, ports::Desktop& desktop)
    : m_system(system), m_desktop(desktop) {}

SettingsShown SettingsEditor::Open() {
    SettingsShown shown;
    const std::u16string savePath = ReadSavePath(m_system.SystemDrive());
    m_saveFileName = savePath.substr(savePath.rfind(u'/') + 1);
    m_saveFolderShown = SaveFolderOf(savePath) + u"/";
    shown.saveFolder = m_saveFolderShown;
    shown.startHotkeyName = protocol::KeyNameOf(ReadStartHotkey(), protocol::KeyNameVariant::SettingsDialog);
    shown.stopHotkeyName = protocol::KeyNameOf(ReadStopHotkey(), protocol::KeyNameVariant::SettingsDialog);
    shown.autoStop = Read(kAutoStop) != 0;
    m_interval = Read(kAutoDeleteHours);
    shown.interval = DecimalText(m_interval);
    shown.autoDelete = Read(kAutoDeleteOn) != 0;
    m_startChanged = false;
    shown.recordMode = ModeChoice(Read(kRecordMode));
    return shown;
}

std::optional<std::u16string> SettingsEditor::OnIntervalArrow(int proposedChange) {
    if (proposedChange == -1) {
        // Past the largest number the counter would turn negative, Save would store it, and the
        // next start would take every clip for older than that.
        if (m_interval == std::numeric_limits<int>::max()) return std::nullopt;
        ++m_interval;
    } else if (proposedChange == 1 && m_interval >= 2) {
        --m_interval;
    } else {
        return std::nullopt;
    }
    return DecimalText(m_interval);
}

std::optional<std::u16string> SettingsEditor::CaptureKey(KeyMessage message, int virtualKey) {
    // Only codes of the one table the recorder also watches, so every stored key works.
    if (message != KeyMessage::KeyDown || !protocol::IsStorableKey(virtualKey)) return std::nullopt;
    m_pendingStart = protocol::FormatHotkeyValue(virtualKey);
    m_startChanged = true;
    return protocol::KeyNameOf(virtualKey, protocol::KeyNameVariant::SettingsDialog);
}

std::u16string SettingsEditor::CaptureMiddleButton() {
    m_pendingStart = protocol::FormatHotkeyValue(kMiddleButton);
    m_startChanged = true;
    return protocol::KeyNameOf(kMiddleButton, protocol::KeyNameVariant::SettingsDialog);
}

void SettingsEditor::Save(const SettingsControls& controls) {
    if (controls.saveFolder != m_saveFolderShown) WriteSavePath(controls.saveFolder + m_saveFileName);
    Write(kAutoStop, controls.autoStop ? 1 : 0);
    Write(kAutoDeleteOn, controls.autoDelete ? 1 : 0);
    Write(kAutoDeleteHours, m_interval);
    if (m_startChanged) Write(kStartStreamHotkey, m_pendingStart);
    if (controls.recordMode != RecordModeChoice::None) Write(kRecordMode, ModeValue(controls.recordMode));
    if (const auto recorder = m_desktop.FindWindow(protocol::kRecorderWindowClass, u""))
        m_desktop.SendMessage(*recorder, protocol::WM_RECORDER_SETTINGS_CHANGED, 0, 0);
}

}  // namespace settings
