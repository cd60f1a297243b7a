#pragma once
#include "KESTROUI/settings/SettingsEditor.h"
#include "KESTROUI/ui/CSkinnedDialog.h"

class CTranspStatic;

// The settings dialog: recording mode, automatic deletion and its interval, and the key that
// starts a recording. It cannot be dragged by its surface. Save, close and back end it with
// the cancel result, Enter and Esc as the standard keys do; the main window looks at no result
// and re-reads the profile afterwards.
class CSettingDlg : public CSkinnedDialog {
public:
    static constexpr int IDC_MODE_REPLAY = 1073;
    static constexpr int IDC_MODE_REPLAY_LABEL = 1074;
    static constexpr int IDC_MODE_ADVANCE = 1072;
    static constexpr int IDC_MODE_ADVANCE_LABEL = 1075;
    static constexpr int IDC_MODE_SMART = 1076;
    static constexpr int IDC_MODE_SMART_LABEL = 1077;
    static constexpr int IDC_AUTO_DELETE = 1062;
    static constexpr int IDC_AUTO_DELETE_LABEL = 1066;
    static constexpr int IDC_INTERVAL_LABEL = 1067;
    static constexpr int IDC_INTERVAL = 1063;
    static constexpr int IDC_INTERVAL_ARROWS = 1065;
    static constexpr int IDC_START_HOTKEY_LABEL = 1044;
    static constexpr int IDC_START_HOTKEY = 1011;
    static constexpr int IDC_CHANGE_START = 1017;
    static constexpr int IDC_SAVE = 1008;
    static constexpr int IDC_CLOSE = 1009;
    static constexpr int IDC_BACK = 1059;
    static constexpr int IDC_AUTO_STOP = 1010;
    static constexpr int IDC_STOP_HOTKEY_LABEL = 1045;
    static constexpr int IDC_STOP_HOTKEY = 1012;
    static constexpr int IDC_CHANGE_STOP = 1018;
    static constexpr int IDC_FOLDER_LABEL = 1046;
    static constexpr int IDC_FOLDER = 1013;
    static constexpr int IDC_BROWSE = 1016;

    CSettingDlg(const settings::SettingsFiles& settings, const ports::SystemInfo& system, ports::Desktop& desktop,
                ports::MessageBox& boxes, ports::TimerHost* timers = nullptr);

protected:
    bool OnInitDialog() override;
    bool PreTranslateMessage(const ui::Msg& msg) override;
    void OnMButtonDown(ui::Point point) override;

private:
    void OnChangeStart();
    void OnSave();
    int OnIntervalArrow(const ui::UpDownChange& change);
    void ShowCaptured(const std::u16string& name);

    settings::SettingsEditor m_editor;
};
