/*
 * Builds and runs the settings dialog for the recording mode, automatic deletion and the start
 * hotkey. The constructor ties the template's buttons to handlers, and OnInitDialog shows what
 * m_editor.Open returns. Key presses, the middle mouse button and the interval arrows go to
 * m_editor, which hands back the text to display. OnSave passes only the folder, the two check
 * boxes and the mode, because m_editor has already received the hotkey and interval input.
 */
#include "CSettingDlg.h"

#include "KESTROUI/ui/CRozBitmapButton.h"
#include "KESTROUI/ui/CTranspStatic.h"
#include "platform/ui/Cursor.h"

namespace {

using D = CSettingDlg;

// The smart mode, automatic stop, stop hotkey and folder controls are created hidden but still
// carry values. OnInitDialog fills them, and OnSave reads the folder, the automatic stop and the
// mode back, so removing one from the template also affects what is saved.
ui::DialogTemplate SettingsTemplate() {
    using ui::ControlKind;
    // Both constants are false because an entry's flags say whether the control is visible and
    // enabled; `hidden` in the first flag means not visible.
    constexpr bool hidden = false;
    constexpr bool disabled = false;
    return {103, {243, 167}, ui::FrameKind::Popup, {},
            {
                {D::IDC_MODE_REPLAY, ControlKind::RadioButton, {}, {30, 44, 10, 10}},
                {D::IDC_MODE_REPLAY_LABEL, ControlKind::Static, u"回放模式", {42, 45, 60, 10}},
                {D::IDC_MODE_ADVANCE, ControlKind::RadioButton, {}, {120, 44, 10, 10}},
                {D::IDC_MODE_ADVANCE_LABEL, ControlKind::Static, u"提前录制模式", {132, 45, 70, 10}},
                {D::IDC_MODE_SMART, ControlKind::RadioButton, {}, {30, 150, 10, 10}, hidden},
                {D::IDC_MODE_SMART_LABEL, ControlKind::Static, u"智能录制模式", {42, 151, 60, 10},
                 hidden},
                {D::IDC_AUTO_DELETE, ControlKind::CheckBox, {}, {30, 62, 10, 10}},
                {D::IDC_AUTO_DELETE_LABEL, ControlKind::Static, u"自动删除Vomi", {42, 63, 80, 10}},
                {D::IDC_INTERVAL_LABEL, ControlKind::Static, u"删除间隔时间（小时）",
                 {30, 80, 84, 10}},
                {D::IDC_INTERVAL, ControlKind::Static, u"10", {118, 79, 40, 11}, true, true,
                 ui::SS_CENTER | ui::SS_CENTERIMAGE},
                {D::IDC_INTERVAL_ARROWS, ControlKind::UpDown, {}, {159, 77, 10, 15}},
                {D::IDC_START_HOTKEY_LABEL, ControlKind::Static, u"开始录制快捷键", {30, 98, 62, 10}},
                {D::IDC_START_HOTKEY, ControlKind::Edit, {}, {96, 97, 96, 11}, true, true,
                 ui::ES_READONLY},
                {D::IDC_CHANGE_START, ControlKind::PushButton, u"修改", {196, 96, 29, 12}},
                {D::IDC_SAVE, ControlKind::PushButton, u"保存", {42, 121, 160, 27}},
                {D::IDC_CLOSE, ControlKind::PushButton, u"取消", {223, 4, 17, 15}},
                {D::IDC_BACK, ControlKind::PushButton, u"back", {4, 5, 17, 14}},
                {D::IDC_AUTO_STOP, ControlKind::CheckBox, u"是否自动录制28秒", {120, 150, 90, 10},
                 hidden},
                {D::IDC_STOP_HOTKEY_LABEL, ControlKind::Static, u"停止录制快捷键", {30, 112, 62, 10},
                 hidden},
                {D::IDC_STOP_HOTKEY, ControlKind::Edit, {}, {96, 111, 96, 11}, hidden, disabled, ui::ES_READONLY},
                {D::IDC_CHANGE_STOP, ControlKind::PushButton, u"修改", {196, 110, 29, 12}, hidden},
                {D::IDC_FOLDER_LABEL, ControlKind::Static, u"视频存储路径", {30, 126, 62, 10}, hidden},
                {D::IDC_FOLDER, ControlKind::Edit, {}, {96, 125, 96, 11}, hidden, disabled, ui::ES_READONLY},
                {D::IDC_BROWSE, ControlKind::PushButton, u"浏览", {196, 124, 29, 12}, hidden},
            }};
}

settings::RecordModeChoice ChosenMode(const CSettingDlg& dialog) {
    if (dialog.IsDlgButtonChecked(D::IDC_MODE_REPLAY)) return settings::RecordModeChoice::Replay;
    if (dialog.IsDlgButtonChecked(D::IDC_MODE_ADVANCE)) return settings::RecordModeChoice::AdvanceRecording;
    // This button is hidden, yet OnInitDialog can check it. Without this test, saving with smart
    // mode in force would report None.
    if (dialog.IsDlgButtonChecked(D::IDC_MODE_SMART)) return settings::RecordModeChoice::SmartRecording;
    return settings::RecordModeChoice::None;
}

int ModeButton(settings::RecordModeChoice choice) {
    switch (choice) {
    case settings::RecordModeChoice::Replay: return D::IDC_MODE_REPLAY;
    case settings::RecordModeChoice::AdvanceRecording: return D::IDC_MODE_ADVANCE;
    // Takes SmartRecording and None alike: the hidden button is checked, and neither visible mode
    // is marked by this call.
    default: return D::IDC_MODE_SMART;
    }
}

}  // namespace

CSettingDlg::CSettingDlg(const settings::SettingsFiles& settings, const ports::SystemInfo& system,
                         ports::Desktop& desktop, ports::MessageBox& boxes, ports::TimerHost* timers)
    : CSkinnedDialog(SettingsTemplate(), {189, false, false}, boxes, timers), m_editor(settings, system, desktop) {
    // The handlers capture `this`, so the dialog must stay at the same address for as long as they
    // are registered.
    OnCommand(IDC_SAVE, [this] { OnSave(); });
    MapCancel(IDC_CLOSE);
    MapCancel(IDC_BACK);
    OnCommand(IDC_CHANGE_START, [this] { OnChangeStart(); });
    OnDeltaPos(IDC_INTERVAL_ARROWS, [this](const ui::UpDownChange& change) { return OnIntervalArrow(change); });
}

bool CSettingDlg::OnInitDialog() {
    for (int id : {IDC_MODE_REPLAY_LABEL, IDC_MODE_ADVANCE_LABEL, IDC_MODE_SMART_LABEL, IDC_AUTO_DELETE_LABEL,
                   IDC_INTERVAL_LABEL, IDC_START_HOTKEY_LABEL, IDC_START_HOTKEY})
        Attach<CTranspStatic>(id, 1);
    CenterWindow();

    const settings::SettingsShown shown = m_editor.Open();
    SetDlgItemText(IDC_FOLDER, shown.saveFolder);
    SetDlgItemText(IDC_START_HOTKEY, shown.startHotkeyName);
    SetDlgItemText(IDC_STOP_HOTKEY, shown.stopHotkeyName);
    // A disabled box cannot take the focus, and both capture paths test for the focus. The start
    // hotkey can therefore change only after OnChangeStart has enabled its box.
    for (int id : {IDC_START_HOTKEY, IDC_STOP_HOTKEY, IDC_FOLDER}) EnableItem(id, false);
    CheckDlgButton(IDC_AUTO_STOP, shown.autoStop);

    // The numbers go to LoadBitmaps as normal, pressed, hover, which is not their numerical order:
    // the save button has 221, 223, 222.
    struct Pictures { int id, normal, pressed, hover; };
    for (const Pictures& b : {Pictures{IDC_CLOSE, 172, 182, 173}, Pictures{IDC_SAVE, 221, 223, 222},
                              Pictures{IDC_CHANGE_START, 224, 226, 225}, Pictures{IDC_BACK, 236, 238, 237}}) {
        auto* button = Attach<CRozBitmapButton>(b.id);
        button->LoadBitmaps(b.normal, b.pressed, b.hover);
        button->SizeToContent();
    }
    SetupToolTips({{IDC_SAVE, u"保存"}, {IDC_CLOSE, u"关闭"}});

    SetDlgItemText(IDC_INTERVAL, shown.interval);
    CheckDlgButton(IDC_AUTO_DELETE, shown.autoDelete);
    CheckDlgButton(ModeButton(shown.recordMode), true);
    return true;
}

bool CSettingDlg::PreTranslateMessage(const ui::Msg& msg) {
    // The base class sees the message first, but its result is dropped; this method returns false
    // in every case.
    CSkinnedDialog::PreTranslateMessage(msg);
    // Windows sends WM_SYSKEYDOWN instead of WM_KEYDOWN for F10 and for keys pressed while Alt is
    // held, so both must be caught for such hotkeys.
    if ((msg.message == ui::WM_KEYDOWN || msg.message == ui::WM_SYSKEYDOWN) && HasFocus(IDC_START_HOTKEY)) {
        const auto kind = msg.message == ui::WM_KEYDOWN ? settings::KeyMessage::KeyDown
                                                          : settings::KeyMessage::SystemKeyDown;
        // CaptureKey may give no name for a key; the box then keeps its text.
        if (const auto name = m_editor.CaptureKey(kind, static_cast<int>(msg.wParam))) ShowCaptured(*name);
    }
    // The key goes on to the dialog's own handling: Tab moves on, Enter and Esc close.
    return false;
}

// The middle button arrives as a mouse message, so PreTranslateMessage's key test does not catch
// it. The same focus condition applies here.
void CSettingDlg::OnMButtonDown(ui::Point) {
    if (HasFocus(IDC_START_HOTKEY)) ShowCaptured(m_editor.CaptureMiddleButton());
}

// Shared end of both capture paths. The box is display only: OnSave does not read it, and the
// captured hotkey itself stays with m_editor.
void CSettingDlg::ShowCaptured(const std::u16string& name) {
    SetDlgItemText(IDC_START_HOTKEY, u"");
    SetDlgItemText(IDC_START_HOTKEY, name);
    Invalidate();
}

// Makes the hotkey box ready for capture. Clearing it changes only the display, as m_editor is not
// told. Enabling must come before GotoDlgCtrl, since a disabled window cannot take the keyboard
// focus and without the focus no key would be captured.
void CSettingDlg::OnChangeStart() {
    SetDlgItemText(IDC_START_HOTKEY, u"");
    EnableItem(IDC_START_HOTKEY, true);
    GotoDlgCtrl(IDC_START_HOTKEY);
    ui::MoveCursorBy({0, 20});
}

// m_editor works out the new interval from the arrow's delta and returns the text to show; with no
// text the label stays as it is. The number in the label is never read back, not even by OnSave.
int CSettingDlg::OnIntervalArrow(const ui::UpDownChange& change) {
    if (const auto shown = m_editor.OnIntervalArrow(change.delta))
        SetDlgItemText(IDC_INTERVAL, *shown);
    return 0;
}

void CSettingDlg::OnSave() {
    // The values are positional. The two neighbouring booleans are automatic stop, then automatic
    // delete, and swapping them would still compile.
    m_editor.Save({GetDlgItemText(IDC_FOLDER), IsDlgButtonChecked(IDC_AUTO_STOP),
                   IsDlgButtonChecked(IDC_AUTO_DELETE), ChosenMode(*this)});
    // Saving also ends with IDCANCEL, so the dialog's result does not tell the caller that
    // settings were saved.
    EndDialog(ui::IDCANCEL);
}
