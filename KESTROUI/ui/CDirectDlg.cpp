/*
 * Pages through the guide with one counter, m_page, and one short timer. A click on an arrow only
 * moves the counter, updates the arrows and starts the timer; the tick then draws the page. Pages
 * 1 to 5 are pictures, and page 6 swaps the picture area for the OK button.
 */
#include "CDirectDlg.h"


#include <utility>

#include "CRozBitmapButton.h"
#include "platform/ui/PictureSurface.h"

namespace {

const ui::Rect PICTURE_AREA{0, 0, 474, 308};

ui::DialogTemplate GuideTemplate() {
    using ui::ControlKind;
    return {241, {392, 234}, ui::FrameKind::Popup, {},
            {
                {CDirectDlg::IDC_PICTURE, ControlKind::ListBox, {}, {38, 21, 316, 190}},
                {CDirectDlg::IDC_PREVIOUS, ControlKind::PushButton, u"<", {4, 98, 27, 37}},
                {CDirectDlg::IDC_NEXT, ControlKind::PushButton, u">", {361, 98, 27, 37}},
                {ui::IDOK, ControlKind::DefPushButton, u"进入Vomicam", {116, 103, 160, 27}},
                {ui::IDCANCEL, ControlKind::PushButton, u"取消", {330, 212, 50, 14}, false},
            }};
}

}  // namespace

CDirectDlg::CDirectDlg(settings::Installation installation, ports::MessageBox& boxes, ports::TimerHost* timers)
    : CSkinnedDialog(GuideTemplate(), {249, true, false}, boxes, timers), m_installation(std::move(installation)) {
    OnCommand(IDC_PREVIOUS, [this] { OnPrevious(); });
    OnCommand(IDC_NEXT, [this] { OnNext(); });
}

bool CDirectDlg::OnInitDialog() {
    // Must be set before the timer starts, because OnTimer uses the pointer unchecked.
    m_pictureArea = Attach<ui::PictureSurface>(IDC_PICTURE);
    m_page = 1;
    ShowItem(ui::IDOK, false);
    struct Pictures { int id, normal, pressed, hover; };
    // The fields follow LoadBitmaps' order, not the numbers' order: OK gets 248 normal, 251
    // pressed and 250 hover.
    for (const Pictures& b : {Pictures{ui::IDOK, 248, 251, 250}, Pictures{IDC_PREVIOUS, 242, 244, 243},
                              Pictures{IDC_NEXT, 245, 247, 246}}) {
        auto* button = Attach<CRozBitmapButton>(b.id);
        button->LoadBitmaps(b.normal, b.pressed, b.hover);
        button->SizeToContent();
    }
    ShowArrows();
    SetTimer(TIMER_SHOW_PAGE, 100);
    return true;
}

void CDirectDlg::OnTimer(int id) {
    if (id != TIMER_SHOW_PAGE) return;
    // Stopping the timer first makes each tick a one-shot, so a page is not redrawn every 100 ms.
    KillTimer(TIMER_SHOW_PAGE);
    if (m_page >= 1 && m_page <= LAST_PICTURE) {
        // A picture that cannot be loaded draws nothing; the area stays empty rather than
        // showing the previous page under this page's number.
        if (!m_pictureArea->DrawPictureFile(m_installation.GuidePicture(m_page), PICTURE_AREA)) m_pictureArea->Clear();
    } else if (m_page > LAST_PICTURE) {
        ShowItem(IDC_PICTURE, false);
        ShowItem(ui::IDOK, true);
    }
}

void CDirectDlg::OnPrevious() {
    if (m_page < 2) return;
    // Reverses the swap made on page 6; the timer then draws page 5 again.
    ShowItem(IDC_PICTURE, true);
    ShowItem(ui::IDOK, false);
    --m_page;
    ShowArrows();
    SetTimer(TIMER_SHOW_PAGE, 100);
}

void CDirectDlg::OnNext() {
    // From page 5 the step to 6 is still allowed; on 6 the click does nothing.
    if (m_page > LAST_PICTURE) return;
    ++m_page;
    ShowArrows();
    SetTimer(TIMER_SHOW_PAGE, 100);
}

void CDirectDlg::ShowArrows() {
    ShowItem(IDC_PREVIOUS, m_page > 1);
    ShowItem(IDC_NEXT, m_page <= LAST_PICTURE);
}
