#pragma once
#include <QDialog>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dialogs/DialogTemplate.h"
#include "Messages.h"
#include "UpDownCtrl.h"
#include "platform/ports/ProgressSink.h"
#include "platform/ports/MessageBox.h"
#include "platform/ports/TimerHost.h"

namespace ui {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Notification codes that come with a control's command, as on Windows.
constexpr int BN_CLICKED = 0;     // a button was clicked (also Enter and Esc as commands 1 and 2)
constexpr int LBN_SELCHANGE = 1;  // the user picked an item of a notifying list box (see ListBox)

enum class HitArea { Client, Caption };

// How a plain label (QLabel made from a Static template item) is coloured.
struct ControlColours {
    bool transparent = false;       // draw the text straight onto the dialog's surface
    std::optional<ui::Colour> text;  // none keeps the palette's text colour
};

// The physical size of the primary screen in pixels; nothing without a screen.
std::optional<ui::Size> PrimaryScreenPixels();

// The dialog base of the class-library stand-in. It creates its controls from a template in
// dialog units, finds them by id, routes button clicks to commands by id, runs window timers
// by id, lets subclasses see key and mouse input before dispatch, and runs modally with the
// standard Enter (command 1) and Esc (command 2) handling. A failure that escapes a command,
// a timer or the initialisation is shown in the standard error box. GUI thread only.
class Dialog : public QDialog {
    Q_OBJECT
public:
    // timers: nullptr makes the dialog own Qt timers; a given host (a test's fake) must deliver
    // its ticks to DispatchTimer.
    Dialog(ui::DialogTemplate dialogTemplate, ports::MessageBox& boxes, ports::TimerHost* timers = nullptr);
    ~Dialog() override;

    // Creates the controls and runs OnInitDialog, once; DoModal does it by itself.
    void Create();
    int DoModal();
    void EndDialog(int result);

    QWidget* GetDlgItem(int id) const;
    template <class T>
    T* Item(int id) const { return dynamic_cast<T*>(GetDlgItem(id)); }
    void SetDlgItemText(int id, std::u16string_view text);
    std::u16string GetDlgItemText(int id) const;

    void SetTimer(int id, std::int64_t periodMs);
    void KillTimer(int id);
    // A tick of timer id, as Windows' timer message.
    void DispatchTimer(int id);
    // A command of control id, as a click or the Enter and Esc keys send it (code BN_CLICKED),
    // or a control's notification with its code.
    void SendCommand(int id);
    void SendCommand(int id, int code);

    // Check boxes and radio buttons by id (radio buttons of one dialog form one group, so
    // checking one clears the others); setting an id that is no such button does nothing,
    // reading one gives false.
    void CheckDlgButton(int id, bool checked);
    bool IsDlgButtonChecked(int id) const;
    // Shows or hides control id, repainting what it covered (a transparent label's old text
    // goes with it); enables or disables it. Ids that are no control are left alone.
    void ShowItem(int id, bool shown);
    void EnableItem(int id, bool enabled);
    // Gives control id the keyboard focus; HasFocus asks whether it is this dialog's focus
    // control (also while the window is not the active one).
    void GotoDlgCtrl(int id);
    bool HasFocus(int id) const;

    // The dialog's owner: a dialog with an owner stays above it, has no taskbar entry of its
    // own and is centred on it by CenterWindow. Set before the dialog is shown; the owner must
    // outlive the dialog (dialogs live for one command of their owner).
    void SetOwner(QWidget* owner);
    QWidget* Owner() const { return m_owner; }
    // Centres the window on its owner, or on the primary screen when it has none.
    void CenterWindow();
    // Minimises the window to the taskbar (the main window's minimise command).
    void Minimize();
    // The window's title and its icon (bitmap resource numbers as everywhere); a minimised
    // window with an icon shows the icon on its surface.
    void SetWindowText(std::u16string_view title);
    void SetIcon(int resource);
    // A picture stretched over the whole client area, read anew for every paint; 0 for none.
    void SetBackgroundPicture(int resource);
    // Has the whole window painted again.
    void Invalidate();
    // Ends every modal dialog running above this window, newest first: a close that reaches
    // the window while one of its dialogs runs must not leave that dialog's loop running.
    void EndDialogsAbove();

    // A sink through which workers set progress bar id from any thread (ports::ProgressSink).
    // It holds no reference to the dialog: reports after the dialog is gone are dropped. An
    // id that is no progress bar gives a sink that drops every report.
    std::shared_ptr<ports::ProgressSink> ProgressSinkOf(int id) const;
    // Sets progress bar id (0 to 100 unless its range is changed) on the dialog's thread; its
    // range; its colours: the bar, the background and the frame. Other ids are left alone.
    void SetProgress(int id, int percent);
    void SetProgressRange(int id, int lower, int upper);
    void SetProgressColours(int id, ui::Colour bar, ui::Colour background, ui::Colour frame);
    // The font of control id at a size in pixels.
    void SetItemFontPixelSize(int id, int pixels);
    // How opaque the whole window is, 255 fully.
    void SetOpacity(std::uint8_t alpha);

    ports::MessageBoxAnswer MessageBox(const std::u16string& text,
                                       ports::MessageBoxButtons buttons = ports::MessageBoxButtons::Ok);
    // The system's answer for a point of the client area; subclasses may answer Caption
    // to let the window be dragged by its surface.
    virtual HitArea OnNcHitTest(ui::Point clientPoint);
    // The style bits of the template's item id, 0 when there is none.
    std::uint32_t TemplateStyleOf(int id) const;

protected:
    virtual bool OnInitDialog() { return true; }
    virtual void OnTimer(int) {}
    // Seen before dispatch; true swallows the message.
    virtual bool PreTranslateMessage(const Msg&) { return false; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    virtual ControlColours OnCtlColor(ui::ControlKind) { return {}; }

    // Message-map entry: command id runs handler instead of the default (OK, cancel, nothing).
    void OnCommand(int id, std::function<void()> handler);
    // Message-map entry for a notification: command id with code (e.g. LBN_SELCHANGE).
    void OnCommand(int id, int code, std::function<void()> handler);
    // Message-map entry for the position-changing notification of up-down control id: the
    // handler gets the proposed change before the control moves and returns 0 to let it move,
    // anything else to keep it. Without an entry the control moves.
    void OnDeltaPos(int id, std::function<int(const UpDownChange&)> handler);
    // A middle-button press on the dialog's own surface (or on a label, which lets clicks
    // through), not on a button, field or other control; point in client coordinates.
    virtual void OnMButtonDown(ui::Point) {}

    // Replaces the template's control id by a control of type T made with args, keeping its
    // id, geometry, visibility, enabled state, focus policy (when T takes none of its own) and
    // text (also a bitmap button's, which it does not draw); a button's clicks become command
    // id, an up-down control's changes go to OnDeltaPos, a list box's clicks to LBN_SELCHANGE.
    template <class T, class... Args>
    T* Attach(int id, Args&&... args) {
        auto* control = new T(std::forward<Args>(args)..., this);
        if constexpr (requires(std::uint32_t style) { control->SetStyle(style); })
            control->SetStyle(TemplateStyleOf(id));
        Adopt(id, control);
        return control;
    }

    void accept() override { SendCommand(IDOK); }
    void reject() override { SendCommand(IDCANCEL); }
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateControls();
    QWidget* CreateControl(const ui::ControlTemplate& item);
    void Adopt(int id, QWidget* control);
    void ConnectCommand(int id, QWidget* control);
    int DispatchDeltaPos(int id, const UpDownChange& change);
    void Guarded(const std::function<void()>& work);

    ui::DialogTemplate m_template;
    ports::MessageBox& m_boxes;
    std::unique_ptr<ports::TimerHost> m_ownTimers;
    ports::TimerHost* m_timers;
    std::map<int, QPointer<QWidget>> m_controls;
    std::map<std::pair<int, int>, std::function<void()>> m_commands;
    std::map<int, std::function<int(const UpDownChange&)>> m_deltaPos;
    QPointer<QWidget> m_owner;
    bool m_created = false;
    int m_icon = 0;
    int m_background = 0;
    std::optional<QPoint> m_dragOffset;
};

}  // namespace ui
