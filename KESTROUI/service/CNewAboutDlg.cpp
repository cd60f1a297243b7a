/*
 * Shows two version lines and a description, and opens a download address on request. The version
 * check runs inside OnInitDialog, so the dialog's setup waits for CheckVersion to return. Its
 * answer fills the texts, sets m_downloadAddress and decides whether the update button can be
 * used; the button's handler reads that address later.
 */
#include "CNewAboutDlg.h"

#include "KESTROUI/ui/CRozBitmapButton.h"
#include "KESTROUI/ui/CTranspStatic.h"

namespace {

using D = CNewAboutDlg;

ui::DialogTemplate AboutTemplate() {
    using ui::ControlKind;
    return {187, {243, 167}, ui::FrameKind::Popup, {},
            {
                {D::IDC_CURRENT_CAPTION, ControlKind::Static, u"当前软件版本：", {40, 46, 64, 10}},
                {D::IDC_CURRENT_VERSION, ControlKind::Static, {}, {106, 46, 96, 10}},
                {D::IDC_NEWEST_CAPTION, ControlKind::Static, u"最新软件版本：", {40, 61, 64, 10}},
                {D::IDC_NEWEST_VERSION, ControlKind::Static, {}, {106, 61, 96, 10}},
                {D::IDC_DESCRIPTION, ControlKind::Static, {}, {40, 77, 164, 26}},
                {D::IDC_TAGLINE, ControlKind::Static, u"Vomicam：英雄联盟精彩时刻，一键留存",
                 {40, 106, 164, 10}, true, true, ui::SS_CENTER},
                {D::IDC_UPDATE, ControlKind::PushButton, u"更新", {42, 121, 160, 27}},
                {D::IDC_CLOSE, ControlKind::PushButton, {}, {223, 4, 17, 15}},
                {D::IDC_BACK, ControlKind::PushButton, u"back", {4, 5, 17, 14}},
            }};
}

}  // namespace

CNewAboutDlg::CNewAboutDlg(ServiceClient& client, ports::ProcessLauncher& launcher, ports::MessageBox& boxes,
                           ports::TimerHost* timers)
    : CSkinnedDialog(AboutTemplate(), {192, true, true}, boxes, timers), m_client(client), m_launcher(launcher),
      m_boxes(boxes) {
    // The address is read at the click, not captured now, when it is still empty.
    OnCommand(IDC_UPDATE, [this] { OpenDownloadAddress(m_launcher, m_downloadAddress); });
    MapCancel(IDC_CLOSE);
    MapCancel(IDC_BACK);
}

bool CNewAboutDlg::OnInitDialog() {
    for (int id : {IDC_CURRENT_VERSION, IDC_NEWEST_VERSION, IDC_DESCRIPTION}) Attach<CTranspStatic>(id, 1);
    CenterWindow();
    // Stays off until the answer below says otherwise, so no click can come before the address is
    // set.
    EnableItem(IDC_UPDATE, false);
    struct Pictures { int id, normal, pressed, hover, disabled; };
    // Close and back are never disabled in this dialog and pass 0 for that picture; update uses
    // 228 for both hover and disabled.
    for (const Pictures& b : {Pictures{IDC_CLOSE, 172, 182, 173, 0}, Pictures{IDC_UPDATE, 227, 229, 228, 228},
                              Pictures{IDC_BACK, 236, 238, 237, 0}}) {
        auto* button = Attach<CRozBitmapButton>(b.id);
        button->LoadBitmaps(b.normal, b.pressed, b.hover, b.disabled);
        button->SizeToContent();
    }
    SetupToolTips({{IDC_UPDATE, u"更新"}, {IDC_CLOSE, u"关闭"}});

    // Filled in before the request, as it needs nothing from the service.
    SetDlgItemText(IDC_CURRENT_VERSION, ProgramVersion());

    const AboutContent content = CheckVersion(m_client, m_boxes);
    SetDlgItemText(IDC_DESCRIPTION, content.description);
    m_downloadAddress = content.downloadAddress;
    SetDlgItemText(IDC_NEWEST_VERSION, content.newestVersion);
    if (content.compulsoryUpdateMessage) m_boxes.Show(*content.compulsoryUpdateMessage);
    EnableItem(IDC_UPDATE, content.updateEnabled);
    return true;
}
