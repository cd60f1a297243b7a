/*
 * Puts the main window on screen and passes calls both ways between its controls and
 * app::MainWindow. Button commands, the start-up call and timer ticks go down to the logic, which
 * decides what happens and calls back through the MainWindowView overrides to change what is seen.
 * Those callbacks have an order: InitialiseBase binds the controls, and the pictures that follow
 * rely on that binding. The constructor leaves the window untouched by the logic's start-up
 * sequence, which begins only with OnInitDialog.
 */
#include "CKESTROUIDlg.h"

#include "KESTROUI/ui/CRozBitmapButton.h"
#include "KESTROUI/ui/CTranspStatic.h"

namespace {

constexpr int kBackground = 168;
constexpr int kIcon = 128;

// Rectangles are x, y, width and height in template units: the status line starts at 58 and is 172
// wide, so it ends at 230, inside the window's 243. For the buttons the position matters more than
// the size, because LoadButtonBitmaps later resizes each one to its picture. The connect button
// and the path label start hidden.
ui::DialogTemplate MainTemplate() {
    using ui::ControlKind;
    using D = CKESTROUIDlg;
    const auto button = [](int id, ui::Rect units, bool visible = true, std::u16string text = {}) {
        return ui::ControlTemplate{id, ControlKind::PushButton, std::move(text), units, visible};
    };
    const auto label = [](int id, std::u16string text, ui::Rect units, bool visible = true) {
        return ui::ControlTemplate{id, ControlKind::Static, std::move(text), units, visible};
    };
    return {102, {243, 167}, ui::FrameKind::Popup, {},
            {
                label(D::IDC_ACCOUNT, u"未登录", {7, 9, 92, 8}),
                button(D::IDC_LOGIN, {107, 6, 8, 7}),
                button(D::IDC_ABOUT, {134, 6, 8, 7}),
                button(D::IDC_HELP, {161, 6, 8, 7}),
                button(D::IDC_MINIMISE, {188, 6, 8, 7}),
                button(D::IDC_CLOSE, {215, 6, 8, 7}),
                button(D::IDC_CONNECT_DEVICE, {7, 46, 35, 28}, false),
                label(D::IDC_VERSION, u"V", {150, 80, 35, 8}),
                button(D::IDC_SETTINGS, {43, 113, 18, 14}),
                button(D::IDC_START, {104, 113, 18, 14}, true, u"开始"),
                button(D::IDC_CLIP_LIBRARY, {165, 113, 18, 14}),
                label(D::IDC_STATUS, u"key", {58, 152, 172, 8}),
                label(D::IDC_PATH, u"path", {37, 160, 144, 8}, false),
            },
            true};
}

// The field order is the argument order of LoadBitmaps: normal, pressed, hover. The numbers need
// not rise in that order; IDC_ABOUT has 165, 180 and 169.
struct ButtonPictures {
    int id, normal, pressed, hover;
};

}  // namespace

// The logic keeps references to this window and to the timer host, so m_ownTimers must be declared
// before m_logic. With timers null, the logic's SetTimer goes through m_ownTimers to this dialog
// and the ticks return through OnTimer. The factory runs while the window is still being built, so
// it may keep the owner reference but must not open anything yet.
CKESTROUIDlg::CKESTROUIDlg(app::MainWindowParts parts, const DialogFactory& dialogs, ports::TimerHost* timers)
    : CSkinnedDialog(MainTemplate(), {kBackground, true, false}, parts.messageBox, timers),
      m_ownTimers(*this),
      m_logic(std::make_unique<app::MainWindow>(*this, timers ? *timers : m_ownTimers, parts, dialogs(*this))) {
    // No control in the template has this id. It ends the window without the OnClosing and
    // recorder steps that OnClose takes.
    OnCommand(ui::IDOK, [this] { m_logic->OnOK(); });
    OnCommand(IDC_SETTINGS, [this] { m_logic->OnSettings(); });
    // IDC_CLOSE has the value of ui::IDCANCEL, so the button and a cancel command share this one
    // handler.
    OnCommand(IDC_CLOSE, [this] { m_logic->OnClose(); });
    OnCommand(IDC_CONNECT_DEVICE, [this] { m_logic->OnConnectDevice(); });
    OnCommand(IDC_CLIP_LIBRARY, [this] { m_logic->OnClipLibrary(); });
    OnCommand(IDC_ABOUT, [this] { m_logic->OnAbout(); });
    OnCommand(IDC_MINIMISE, [this] { m_logic->OnMinimise(); });
    OnCommand(IDC_HELP, [this] { m_logic->OnHelp(); });
    OnCommand(IDC_LOGIN, [this] { m_logic->OnLogin(); });
    OnCommand(IDC_START, [this] { m_logic->OnStart(); });
}

// Members go in reverse order: m_logic is destroyed first, while the timers and the base dialog it
// refers to still exist.
CKESTROUIDlg::~CKESTROUIDlg() = default;

// Meant for the four ids that InitialiseBase attaches as CTranspStatic: status, path, version and
// account.
CTranspStatic* CKESTROUIDlg::Label(int id) const { return Item<CTranspStatic>(id); }

// The binding of controls is not done here: the logic calls InitialiseBase itself, after it has
// ended any leftover recorder.
bool CKESTROUIDlg::OnInitDialog() { return m_logic->OnInitDialog(); }

void CKESTROUIDlg::OnTimer(int id) { m_logic->OnTimer(id); }

void CKESTROUIDlg::InitialiseBase() {
    // The data exchange: the thirteen controls bound in the order of the window's members.
    for (int id : {IDC_ABOUT, IDC_CONNECT_DEVICE, IDC_SETTINGS, IDC_CLIP_LIBRARY, IDC_CLOSE, IDC_HELP, IDC_MINIMISE,
                   IDC_STATUS, IDC_PATH, IDC_ACCOUNT, IDC_START, IDC_LOGIN, IDC_VERSION}) {
        // Only the labels are named in these tests; an id added to the list without a case of its
        // own becomes a bitmap button.
        if (id == IDC_STATUS || id == IDC_PATH || id == IDC_VERSION) Attach<CTranspStatic>(id, 1);
        else if (id == IDC_ACCOUNT) Attach<CTranspStatic>(id, 2);
        else Attach<CRozBitmapButton>(id);
    }
}

void CKESTROUIDlg::SetIcons() { SetIcon(kIcon); }

void CKESTROUIDlg::SetTitle(const std::u16string& title) { SetWindowText(title); }

app::ScreenPixels CKESTROUIDlg::PrimaryScreenPixels() const {
    // With no screen reported, the result is 0 by 0, and the logic passes those zeros on to
    // PrepareDisplayKeys.
    const auto screen = ui::PrimaryScreenPixels();
    if (!screen) return {};
    return {screen->width, screen->height};
}

void CKESTROUIDlg::CentreOnScreen() { CenterWindow(); }

void CKESTROUIDlg::LoadButtonBitmaps() {
    for (const ButtonPictures& b : {ButtonPictures{IDC_ABOUT, 165, 180, 169}, ButtonPictures{IDC_MINIMISE, 171, 181, 170},
                                    ButtonPictures{IDC_CLOSE, 172, 182, 173},
                                    ButtonPictures{IDC_CONNECT_DEVICE, 153, 154, 155},
                                    ButtonPictures{IDC_CLIP_LIBRARY, 193, 195, 194},
                                    ButtonPictures{IDC_SETTINGS, 174, 183, 175}, ButtonPictures{IDC_HELP, 185, 184, 186},
                                    ButtonPictures{IDC_START, 196, 198, 197}, ButtonPictures{IDC_LOGIN, 199, 201, 200}}) {
        // The pointer is used at once, so each id in this table must already be attached as a
        // CRozBitmapButton. The size is taken last because it comes from the loaded picture.
        auto* button = Item<CRozBitmapButton>(b.id);
        button->LoadBitmaps(b.normal, b.pressed, b.hover);
        button->SizeToContent();
    }
}

void CKESTROUIDlg::CreateToolTips() {
    SetupToolTips({{IDC_ABOUT, u"关于"},
                   {IDC_MINIMISE, u"最小化"},
                   {IDC_CLOSE, u"关闭"},
                   {IDC_CLIP_LIBRARY, u"上传Vomi"},
                   {IDC_SETTINGS, u"设置快捷键"},
                   {IDC_CONNECT_DEVICE, u"连接移动设备"},
                   {IDC_HELP, u"帮助"},
                   {IDC_START, u"开始录制"},
                   {IDC_LOGIN, u"登录"}});
}

// Two sources write here, the logic's hotkey hint and the recording cycle's status callback; the
// later text replaces the earlier.
void CKESTROUIDlg::SetStatusLine(const std::u16string& text) { SetDlgItemText(IDC_STATUS, text); }

void CKESTROUIDlg::SetVersionLabel(const std::u16string& text) {
    SetDlgItemText(IDC_VERSION, text);
}

// Comes from ports::AccountLabel, the interface through which AutoLogin and ShowNickname can set
// the account line.
void CKESTROUIDlg::ShowAccount(const std::u16string& text) { SetDlgItemText(IDC_ACCOUNT, text); }

void CKESTROUIDlg::Repaint() { Invalidate(); }

void CKESTROUIDlg::Minimise() { Minimize(); }

void CKESTROUIDlg::EndDialog(int result) {
    // A system close may arrive while a dialog of ours runs above the window (the guide at a
    // first start, say): that dialog goes first, or its loop would keep the program alive.
    EndDialogsAbove();
    // Qualified on purpose: a plain EndDialog call would enter this override again without end.
    ui::Dialog::EndDialog(result);
}
