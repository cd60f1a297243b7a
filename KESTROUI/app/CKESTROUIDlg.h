#pragma once
#include <functional>
#include <memory>

#include "KESTROUI/ui/CSkinnedDialog.h"
#include "MainWindow.h"

class CRozBitmapButton;
class CTranspStatic;

// The main window, template 102: a humble dialog over the main window's logic. It draws,
// places and forwards; the start-up order, the commands, the timers and the desktop messages
// are the logic's (app::MainWindow). GUI thread only.
class CKESTROUIDlg : public CSkinnedDialog, public app::MainWindowView {
public:
    static constexpr int IDC_ACCOUNT = 1037;
    static constexpr int IDC_LOGIN = 1006;
    static constexpr int IDC_ABOUT = 1003;
    static constexpr int IDC_HELP = 1005;
    static constexpr int IDC_MINIMISE = 1015;
    static constexpr int IDC_CLOSE = ui::IDCANCEL;
    static constexpr int IDC_CONNECT_DEVICE = 1000;
    static constexpr int IDC_VERSION = 1019;
    static constexpr int IDC_SETTINGS = 1004;
    static constexpr int IDC_START = 1032;
    static constexpr int IDC_CLIP_LIBRARY = 1001;
    static constexpr int IDC_STATUS = 1017;
    static constexpr int IDC_PATH = 1021;

    // Makes the dialogs the commands open, owned by the window given.
    using DialogFactory = std::function<app::MainWindowDialogs(ui::Dialog& owner)>;

    // timers: nullptr runs the window's own timers; a test's fake must deliver its ticks to
    // DispatchTimer.
    CKESTROUIDlg(app::MainWindowParts parts, const DialogFactory& dialogs, ports::TimerHost* timers = nullptr);
    ~CKESTROUIDlg() override;

    app::MainWindow& Logic() { return *m_logic; }
    CTranspStatic* Label(int id) const;

    // app::MainWindowView
    void InitialiseBase() override;
    void SetIcons() override;
    void SetTitle(const std::u16string& title) override;
    app::ScreenPixels PrimaryScreenPixels() const override;
    void CentreOnScreen() override;
    void LoadButtonBitmaps() override;
    void CreateToolTips() override;
    void SetStatusLine(const std::u16string& text) override;
    void SetVersionLabel(const std::u16string& text) override;
    void ShowAccount(const std::u16string& text) override;
    void Repaint() override;
    void Minimise() override;
    void EndDialog(int result) override;

protected:
    bool OnInitDialog() override;
    void OnTimer(int id) override;

private:
    // The window's own timers, for the logic.
    class DialogTimers : public ports::TimerHost {
    public:
        explicit DialogTimers(ui::Dialog& dialog) : m_dialog(dialog) {}
        void SetTimer(int id, std::int64_t periodMs) override { m_dialog.SetTimer(id, periodMs); }
        void KillTimer(int id) override { m_dialog.KillTimer(id); }

    private:
        ui::Dialog& m_dialog;
    };

    DialogTimers m_ownTimers;
    std::unique_ptr<app::MainWindow> m_logic;
};
