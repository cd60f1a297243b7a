/*
 * Gives derived dialogs a shared look and behaviour, chosen by the SkinOptions passed to the
 * constructor. The overrides handle their special case and otherwise fall back on the base
 * dialog's answer or let the message continue.
 */
#include "CSkinnedDialog.h"

CSkinnedDialog::CSkinnedDialog(ui::DialogTemplate dialogTemplate, SkinOptions skin, ports::MessageBox& boxes,
                               ports::TimerHost* timers)
    : ui::Dialog(std::move(dialogTemplate), boxes, timers), m_skin(skin) {
    SetBackgroundPicture(m_skin.background);
}

CSkinnedDialog::~CSkinnedDialog() = default;

ui::HitArea CSkinnedDialog::OnNcHitTest(ui::Point clientPoint) {
    const ui::HitArea area = ui::Dialog::OnNcHitTest(clientPoint);
    // Reporting the client area as caption makes a drag there move the window; other areas keep
    // their own answer.
    return m_skin.dragBySurface && area == ui::HitArea::Client ? ui::HitArea::Caption : area;
}

void CSkinnedDialog::SetupToolTips(const std::vector<ToolText>& tools) {
    m_toolTip = std::make_unique<ui::ToolTipCtrl>(this);
    for (const ToolText& tool : tools) m_toolTip->AddTool(GetDlgItem(tool.id), tool.text);
    m_toolTip->SetDelayTimeAutomatic(500);
    m_toolTip->SetTipTextColor({128, 100, 255});
    m_toolTip->SetTipBkColor({255, 255, 255});
    m_toolTip->Activate(true);
}

void CSkinnedDialog::MapCancel(int id) {
    OnCommand(id, [this] { EndDialog(ui::IDCANCEL); });
}

bool CSkinnedDialog::PreTranslateMessage(const ui::Msg& msg) {
    // The range covers mouse move, left button down and left button up. The pointer stays null
    // until SetupToolTips runs.
    if (m_toolTip && msg.message >= ui::WM_MOUSEMOVE && msg.message <= ui::WM_LBUTTONUP)
        m_toolTip->RelayEvent(msg);
    return false;
}

ui::ControlColours CSkinnedDialog::OnCtlColor(ui::ControlKind kind) {
    if (m_skin.transparentGreyLabels && kind == ui::ControlKind::Static)
        return {true, ui::Colour{0x82, 0x82, 0x82}};
    return ui::Dialog::OnCtlColor(kind);
}
