/*
 * Shows the clip library window and leaves its decisions to library::ClipLibrary. Button,
 * selection and timer events go from the dialog to m_library, which answers through the private
 * LibraryView methods that change the controls. The control pointers are set in OnInitDialog, so
 * m_library->Open() runs only at its end. Timers closes the loop: the logic starts a timer through
 * it, and the tick returns by way of OnTimer.
 */
#include "CUpdateWebDlg.h"

#include "KESTROUI/settings/SettingsFiles.h"
#include "KESTROUI/ui/CRozBitmapButton.h"
#include "KESTROUI/ui/CTranspStatic.h"
#include "platform/ui/LinkCtrl.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PictureSurface.h"
#include "platform/profile/Utf16.h"

namespace {

const ui::Rect PICTURE_AREA{0, 0, 400, 225};
constexpr int BACKGROUND = 190;
constexpr int PROGRESS_MAX = 99;
constexpr int RESULT_PIXELS = 11;
// The list and the bar in the colours of the dark background and the upload button.
constexpr ui::Colour kDark{0x1c, 0x1f, 0x26}, kFrame{0x3b, 0x40, 0x4b}, kAccent{0xe8, 0x55, 0x3c};
constexpr ui::ListBox::Colours kListColours{kDark,   {0xd2, 0xd2, 0xd2}, kFrame,
                                              kAccent, {0xff, 0xff, 0xff}, {0x6c, 0x6c, 0x6c}};

ui::DialogTemplate LibraryTemplate() {
    using ui::ControlKind;
    using D = CUpdateWebDlg;
    // LBS_SORT makes the box place each added string itself, so a row's index follows the box's
    // order and not the order of adding. Without LBS_NOTIFY no LBN_SELCHANGE would arrive and
    // choosing a clip would do nothing.
    constexpr std::uint32_t listStyle = ui::LBS_SORT | ui::LBS_NOTIFY;
    return {140,
            {391, 233},
            ui::FrameKind::Popup,
            {},
            {
                {ui::IDCANCEL, ControlKind::PushButton, u"取消", {359, 7, 23, 14}},
                {D::IDC_BACK, ControlKind::PushButton, u"back", {18, 7, 50, 14}},
                {D::IDC_REFRESH, ControlKind::PushButton, u"刷新", {53, 33, 20, 14}},
                {D::IDC_DELETE, ControlKind::PushButton, u"刷新", {82, 33, 20, 14}},
                {D::IDC_LIST_CAPTION, ControlKind::Static, u"视频列表", {11, 36, 35, 10}},
                {D::IDC_HELP_LINK, ControlKind::Link, u"录制的是黑屏，点击这里", {288, 36, 89, 10}},
                {D::IDC_CLIPS, ControlKind::ListBox, {}, {6, 51, 99, 147}, true, true, listStyle},
                {D::IDC_PICTURE, ControlKind::ListBox, {}, {115, 51, 269, 141}, true, true, listStyle},
                {D::IDC_PROGRESS, ControlKind::Progress, {}, {115, 191, 269, 8}},
                {D::IDC_UPLOAD, ControlKind::PushButton, u"上传", {115, 202, 50, 14}},
                {D::IDC_RESULT, ControlKind::Static, {}, {281, 210, 106, 8}},
                {ui::IDOK, ControlKind::DefPushButton, u"OK", {237, 7, 50, 14}, false},
                {D::IDC_BROWSE, ControlKind::PushButton, u"浏览", {187, 7, 50, 14}, false},
                {D::IDC_SCREENSHOT, ControlKind::PushButton, u"生产截图", {134, 7, 50, 14}, false},
            }};
}

}  // namespace

// The logic's timers are the dialog's own.
class CUpdateWebDlg::Timers : public ports::TimerHost {
public:
    explicit Timers(CUpdateWebDlg& dialog) : m_dialog(dialog) {}
    // The id is passed unchanged, since the tick comes back through CUpdateWebDlg::OnTimer and the
    // logic tells its timers apart by it.
    void SetTimer(int id, std::int64_t periodMs) override { m_dialog.SetTimer(id, periodMs); }
    void KillTimer(int id) override { m_dialog.KillTimer(id); }

private:
    // The dialog owns this object, so the reference stays valid for its whole life.
    CUpdateWebDlg& m_dialog;
};

// The base class is built before m_ports, so ports.boxes is read before ports is moved from.
CUpdateWebDlg::CUpdateWebDlg(LibraryDialogPorts ports, library::LibraryState& state, ports::TimerHost* timers)
    : CSkinnedDialog(LibraryTemplate(), {BACKGROUND, true, true}, ports.boxes, timers),
      m_ports(std::move(ports)),
      m_timerHost(std::make_unique<Timers>(*this)) {
    // Made in the body, once m_ports and m_timerHost exist. It is declared after both in the
    // class, so it is destroyed first, while the timer host it refers to still stands.
    m_library = std::make_unique<library::ClipLibrary>(
        library::LibraryPorts{m_ports.settings, m_ports.files, m_ports.system, *m_timerHost, m_ports.boxes,
                              m_ports.login, m_ports.launchPreviews, m_ports.beingMade, m_ports.uploads},
        state, static_cast<library::LibraryView&>(*this));
    OnCommand(IDC_UPLOAD, [this] { m_library->UploadCommand(); });
    OnCommand(IDC_REFRESH, [this] { m_library->Refresh(); });
    OnCommand(IDC_DELETE, [this] { m_library->Delete(); });
    OnCommand(ui::IDCANCEL, [this] { OnClose(); });
    // Skips m_library->Close(), unlike the cancel button. The result is the same for both, so a
    // caller cannot tell from it which way the dialog ended.
    OnCommand(IDC_BACK, [this] { EndDialog(ui::IDCANCEL); });
    OnCommand(ui::IDOK, [] {});
    OnCommand(IDC_SCREENSHOT, [] {});
    OnCommand(IDC_CLIPS, ui::LBN_SELCHANGE, [this] { OnSelectionChange(); });
}

// Defined here because destroying m_timerHost needs the complete Timers type, which the header
// only declares.
CUpdateWebDlg::~CUpdateWebDlg() = default;

bool CUpdateWebDlg::OnInitDialog() {
    CenterWindow();
    // Null until this point, so no view method that touches the list may run earlier.
    m_clips = Item<ui::ListBox>(IDC_CLIPS);
    m_clips->SetColours(kListColours);
    // The template declares this control as a list box; from here on it is driven as a drawing
    // surface.
    m_pictureArea = Attach<ui::PictureSurface>(IDC_PICTURE);
    m_pictureArea->SetColours(kDark, kFrame);
    SetProgressRange(IDC_PROGRESS, 0, PROGRESS_MAX);
    SetProgress(IDC_PROGRESS, 0);
    SetProgressColours(IDC_PROGRESS, kAccent, kDark, kFrame);

    struct Pictures {
        int id, first, second, third;
    };
    for (const Pictures& b : {Pictures{ui::IDCANCEL, 172, 182, 173}, Pictures{IDC_REFRESH, 233, 235, 234},
                              Pictures{IDC_UPLOAD, 230, 232, 231}, Pictures{IDC_BACK, 236, 238, 237},
                              Pictures{IDC_DELETE, 252, 254, 253}}) {
        auto* button = Attach<CRozBitmapButton>(b.id);
        // The pictures are loaded before SizeToContent, which takes the button's size from them.
        button->LoadBitmaps(b.first, b.second, b.third);
        button->SizeToContent();
    }
    m_result = Attach<CTranspStatic>(IDC_RESULT, 1);
    // The success text is longer than the template's label is wide in the fonts found here.
    SetItemFontPixelSize(IDC_RESULT, RESULT_PIXELS);
    Attach<CTranspStatic>(IDC_LIST_CAPTION, 1);
    SetupToolTips({{IDC_UPLOAD, u"上传Vomi"}, {ui::IDCANCEL, u"关闭"}, {IDC_REFRESH, u"刷新列表"}});

    auto* link = Item<ui::LinkCtrl>(IDC_HELP_LINK);
    // The host comes from the configuration and the page is fixed. The link is given the shell
    // launcher to open it with.
    link->SetLink("http://" + m_ports.configuration.SiteHost() + "/kestroblack.html", m_ports.shell);
    link->SetTextColour({130, 130, 130});

    // Last, because opening may call back into the view, which needs the list, the picture area
    // and the progress bar set up above.
    m_library->Open();
    return true;
}

void CUpdateWebDlg::OnTimer(int id) { m_library->OnTimer(id); }

void CUpdateWebDlg::OnSelectionChange() {
    const int index = m_clips->GetCurSel();
    // A negative index means that no row is selected, so the logic keeps its previous choice.
    if (index < 0) return;
    // The name is read from the box itself, because only the box knows which clip its sorting put
    // at this index.
    m_library->Select(index, m_clips->GetText(index));
}

void CUpdateWebDlg::OnClose() {
    // Before EndDialog, so that the logic closes while the dialog and its controls are still
    // there.
    m_library->Close();
    EndDialog(ui::IDCANCEL);
}

void CUpdateWebDlg::ShowClips(const std::vector<std::u16string>& names) {
    // Empties the box first, so a repeated call replaces the list instead of adding every clip
    // twice.
    m_clips->ResetContent();
    for (const auto& name : names) m_clips->AddString(name);
}

void CUpdateWebDlg::RemoveClip(const std::u16string& name) {
    // The name exactly: the list's own search ignores case, and "A.mp4" is another clip.
    for (int index = 0; index < m_clips->GetCount(); ++index) {
        if (m_clips->GetText(index) != name) continue;
        m_clips->DeleteString(index);
        // File names are unique within the folder, so the first match is the only one. Stopping
        // also avoids walking on over indexes that the deletion has shifted. An unknown name
        // changes nothing.
        return;
    }
}

void CUpdateWebDlg::DrawPicture(const std::filesystem::path& picture) {
    m_pictureArea->DrawPictureFile(picture, PICTURE_AREA);
}

void CUpdateWebDlg::DrawPlaceholder() { DrawPicture(m_ports.settings.FileOf(settings::kPreviewPlaceholder)); }

std::shared_ptr<ports::ProgressSink> CUpdateWebDlg::Progress() { return ProgressSinkOf(IDC_PROGRESS); }

void CUpdateWebDlg::ShowResult(std::u16string_view text) {
    ShowItem(IDC_RESULT, true);
    SetDlgItemText(IDC_RESULT, text);
    m_clips->Invalidate();
}

// The text stays in the hidden label until the next ShowResult overwrites it.
void CUpdateWebDlg::HideResult() { ShowItem(IDC_RESULT, false); }

void CUpdateWebDlg::EnableClipControls(bool enabled) {
    // The upload button is left out, since EnableUpload switches it independently of these three.
    for (const int id : {IDC_CLIPS, IDC_REFRESH, IDC_DELETE}) EnableItem(id, enabled);
}

void CUpdateWebDlg::EnableUpload(bool enabled) { EnableItem(IDC_UPLOAD, enabled); }

void CUpdateWebDlg::ShowLogin() {
    // Calling an empty std::function would throw, so without a login callback the request is
    // dropped.
    if (m_ports.showLogin) m_ports.showLogin();
}
