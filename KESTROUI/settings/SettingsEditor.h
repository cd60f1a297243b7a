#pragma once
#include <optional>
#include <string>

#include "SettingsFiles.h"
#include "platform/ports/Desktop.h"
#include "platform/ports/SystemInfo.h"

// What the settings dialog decides, apart from drawing: the values it reads when it opens,
// the interval arrows, the start-hotkey capture and Save. The dialog owns the controls and
// hands their state in; this object owns the dialog's members (the interval counter, the
// pending start value and its changed flag, the save path's parts). GUI thread only.
namespace settings {

// The recording-mode radio buttons: 1073, 1072 and the hidden 1076; None when none is set.
enum class RecordModeChoice { Replay, AdvanceRecording, SmartRecording, None };

// The controls' contents right after opening.
struct SettingsShown {
    std::u16string saveFolder;       // hidden field 1013: the save folder and one separator
    std::u16string startHotkeyName;  // 1011
    std::u16string stopHotkeyName;   // hidden 1012
    bool autoStop = false;           // hidden check box 1010
    std::u16string interval;         // label 1063
    bool autoDelete = true;          // check box 1062
    RecordModeChoice recordMode = RecordModeChoice::Replay;
};

// The controls' state when Save is pressed.
struct SettingsControls {
    std::u16string saveFolder;  // text of the hidden field 1013
    bool autoStop = false;
    bool autoDelete = true;
    RecordModeChoice recordMode = RecordModeChoice::Replay;
};

// The key-down messages as the capture tells them apart: Alt combinations and F10 arrive as
// the system key-down and are never captured.
enum class KeyMessage { KeyDown, SystemKeyDown };

class SettingsEditor {
public:
    SettingsEditor(const SettingsFiles& settings, const ports::SystemInfo& system, ports::Desktop& desktop);

    // Reads every value the dialog shows from the recorder profile and clears the changed flag.
    SettingsShown Open();

    // The interval arrows' proposed change of position: -1 (up) raises the counter, never past
    // the largest number; +1 (down) lowers it while it is at least 2. The counter's new text,
    // or nothing when it did not change.
    std::optional<std::u16string> OnIntervalArrow(int proposedChange);

    // A key pressed while the start-hotkey field has the focus: the name to show, or nothing
    // when the key is not captured (a system key-down, or a code outside StorableKeys). The
    // code becomes the pending start value.
    std::optional<std::u16string> CaptureKey(KeyMessage message, int virtualKey);
    // The middle button pressed on the dialog's surface while the field has the focus.
    std::u16string CaptureMiddleButton();

    // Writes, in this order: SavePath (only when the folder field changed), BoolAutoStop,
    // IsTrue, AutoDeleteTime, StartStreamHotkey (only after a capture) and nRecordMode (not
    // when no mode is chosen); then tells a running recorder, waiting until it has handled it.
    void Save(const SettingsControls& controls);

    int Interval() const { return m_interval; }
    const std::u16string& PendingStart() const { return m_pendingStart; }
    bool StartChanged() const { return m_startChanged; }

private:
    const SettingsFiles& m_settings;
    const ports::SystemInfo& m_system;
    ports::Desktop& m_desktop;
    std::u16string m_saveFileName;
    std::u16string m_saveFolderShown;
    int m_interval = 0;
    std::u16string m_pendingStart;
    bool m_startChanged = false;
};

}  // namespace settings
