#include "SettingsEditor.h"

#include <limits>
#include <string>

#include "SettingsFiles.h"
#include "protocol/KeyNames.h"
#include "protocol/RecorderMessages.h"
#include "protocol/StorableKeys.h"

namespace settings {

namespace {

constexpr int kMiddleButton = 4;

std::u16string DecimalText(int value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// None would also end up as 2, so Save filters it out before calling this.
int ModeValue(RecordModeChoice choice) {
    switch (choice) {
    case RecordModeChoice::Replay: return 0;
    case RecordModeChoice::AdvanceRecording: return 1;
    default: return 2;
    }
}

// Stored numbers other than 0 and 1, negative ones included, select the smart mode, so Open never
// reports None.
RecordModeChoice ModeChoice(int value) {
    if (value == 0) return RecordModeChoice::Replay;
    if (value == 1) return RecordModeChoice::AdvanceRecording;
    return RecordModeChoice::SmartRecording;
}

}  // namespace

SettingsEditor::SettingsEditor(const SettingsFiles& settings, const ports::SystemInfo& system, ports::Desktop& desktop)
    : m_settings(settings), m_system(system), m_desktop(desktop) {}

SettingsShown SettingsEditor::Open() {
    SettingsShown shown;
    const std::u16string savePath = m_settings.ReadSavePath(m_system.SystemDrive());
    // The field shows only the folder, so the file name is kept aside for Save to append again:
    // "/kestroTemp/kestro.mp4" shows as "/kestroTemp/" and keeps "kestro.mp4".
    m_saveFileName = SaveFileNameOf(savePath);
    m_saveFolderShown = SaveFolderOf(savePath) + kSeparator;
    shown.saveFolder = m_saveFolderShown;
    shown.startHotkeyName = protocol::KeyNameOf(m_settings.ReadStartHotkey(), protocol::KeyNameVariant::SettingsDialog);
    shown.stopHotkeyName = protocol::KeyNameOf(m_settings.ReadStopHotkey(), protocol::KeyNameVariant::SettingsDialog);
    shown.autoStop = m_settings.Read(kAutoStop) != 0;
    m_interval = m_settings.Read(kAutoDeleteHours);
    shown.interval = DecimalText(m_interval);
    shown.autoDelete = m_settings.Read(kAutoDeleteOn) != 0;
    // An older pending text may remain, since Save looks at it only while this flag is set.
    m_startChanged = false;
    shown.recordMode = ModeChoice(m_settings.Read(kRecordMode));
    return shown;
}

std::optional<std::u16string> SettingsEditor::OnIntervalArrow(int proposedChange) {
    if (proposedChange == -1) {
        // Past the largest number the counter would turn negative, Save would store it, and the
        // next start would take every clip for older than that.
        if (m_interval == std::numeric_limits<int>::max()) return std::nullopt;
        ++m_interval;
    } else if (proposedChange == 1 && m_interval >= 2) {
        // From 2 this gives 1, where the condition above stops further lowering, so the down arrow
        // never produces 0.
        --m_interval;
    } else {
        // Steps other than one up or one down also land here and leave the counter alone.
        return std::nullopt;
    }
    return DecimalText(m_interval);
}

std::optional<std::u16string> SettingsEditor::CaptureKey(KeyMessage message, int virtualKey) {
    // Only codes of the one table the recorder also watches, so every stored key works.
    if (message != KeyMessage::KeyDown || !protocol::IsStorableKey(virtualKey)) return std::nullopt;
    // A later capture replaces this text, so Save stores only the last key pressed.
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
    if (controls.saveFolder != m_saveFolderShown) m_settings.WriteSavePath(controls.saveFolder + m_saveFileName);
    m_settings.Write(kAutoStop, controls.autoStop ? 1 : 0);
    m_settings.Write(kAutoDeleteOn, controls.autoDelete ? 1 : 0);
    m_settings.Write(kAutoDeleteHours, m_interval);
    if (m_startChanged) m_settings.Write(kStartStreamHotkey, m_pendingStart);
    if (controls.recordMode != RecordModeChoice::None) m_settings.Write(kRecordMode, ModeValue(controls.recordMode));
    if (const auto recorder = m_desktop.FindInstallationWindow(protocol::kRecorderWindowClass, u""))
        m_desktop.SendMessage(*recorder, protocol::WM_RECORDER_SETTINGS_CHANGED, 0, 0);
}

}  // namespace settings
