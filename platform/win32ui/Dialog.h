#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Messages.h"
#include "UpDownCtrl.h"
#include "Window.h"
#include "platform/dialogs/DialogTemplate.h"
#include "platform/ports/MessageBox.h"
#include "platform/ports/ProgressSink.h"
#include "platform/ports/TimerHost.h"

// <windows.h>'s font handle, named without including it.
struct HFONT__;

namespace ui {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Notification codes that come with a control's command.
constexpr int BN_CLICKED = 0;     // a button was clicked (also Enter and Esc as commands 1 and 2)
constexpr int LBN_SELCHANGE = 1;  // the user picked an item of a notifying list box

enum class HitArea { Client, Caption };

// How a plain label (a Static template item) is coloured.
struct ControlColours {
    bool transparent = false;        // draw the text straight onto the dialog's surface
    std::optional<ui::Colour> text;  // none keeps the standard text colour
};

// The physical size of the primary screen in pixels; nothing without a screen.
std::optional<ui::Size> PrimaryScreenPixels();

// The dialog base of the class-library stand-in over a Windows dialog built in memory from the
// template (dialog units, "MS Shell Dlg" 8). It finds its controls by id, routes commands by
// id, runs timers by id, lets subclasses see key and mouse input before dispatch, and runs
// modally with the dialog manager's Enter (command 1), Esc (command 2) and Tab. A failure that
// escapes a command, a timer or the initialisation is shown in the standard error box. GUI
// thread only.
class Dialog : public Window {
public:
    // timers: nullptr makes the dialog own its timers; a given host (a test's fake) must deliver
    // its ticks to DispatchTimer.
    Dialog(ui::DialogTemplate dialogTemplate, ports::MessageBox& boxes, ports::TimerHost* timers = nullptr);
    ~Dialog() override;

    // Creates the window and its controls and runs OnInitDialog, once; DoModal does it by itself.
    void Create();
    int DoModal();
    void EndDialog(int result);
    // Whether a modal loop of this dialog runs now.
    bool IsRunningModally() const { return m_modal; }

    Window* GetDlgItem(int id) const;
    template <class T>
    T* Item(int id) const { return dynamic_cast<T*>(GetDlgItem(id)); }
    void SetDlgItemText(int id, std::u16string_view text);
    std::u16string GetDlgItemText(int id) const;

    void SetTimer(int id, std::int64_t periodMs);
    void KillTimer(int id);
    // A tick of timer id.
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
    // Shows or hides control id, repainting what it covered; enables or disables it. Ids that
    // are no control are left alone.
    void ShowItem(int id, bool shown);
    void EnableItem(int id, bool enabled);
    // Gives control id the keyboard focus; HasFocus asks whether it is this dialog's focus
    // control (also while the window is not the active one).
    void GotoDlgCtrl(int id);
    bool HasFocus(int id) const;

    // The dialog's owner: a dialog with an owner stays above it, has no taskbar entry of its
    // own, is centred on it by CenterWindow and disables it while it runs modally. The owner
    // must outlive the dialog.
    void SetOwner(Window* owner);
    Window* Owner() const { return m_owner; }
    void CenterWindow();
    void Minimize();
    // The window's title and its icon (an icon resource number).
    void SetWindowText(std::u16string_view title);
    void SetIcon(int resource);
    // A picture stretched over the whole client area; 0 for none.
    void SetBackgroundPicture(int resource);
    void Invalidate();
    // Ends every modal dialog running above this window, newest first, and every message box
    // of its thread: a close that reaches the window while one runs must not leave that loop
    // running.
    void EndDialogsAbove();

    // A sink through which workers set progress bar id from any thread: a report is posted to
    // the bar and never waits; reports after the bar is gone are dropped. An id that is no
    // progress bar gives a sink that drops every report.
    std::shared_ptr<ports::ProgressSink> ProgressSinkOf(int id) const;
    void SetProgress(int id, int percent);
    void SetProgressRange(int id, int lower, int upper);
    void SetProgressColours(int id, ui::Colour bar, ui::Colour background, ui::Colour frame);
    void SetItemFontPixelSize(int id, int pixels);
    void SetOpacity(std::uint8_t alpha);

    ports::MessageBoxAnswer MessageBox(const std::u16string& text,
                                       ports::MessageBoxButtons buttons = ports::MessageBoxButtons::Ok);
    virtual HitArea OnNcHitTest(ui::Point clientPoint);
    std::uint32_t TemplateStyleOf(int id) const;

    // For a dialog that is itself a desktop window others find and message (the main window):
    // WM_CLOSE and every message from WM_USER on go to handler, whose result is the answer;
    // an empty handler gives them back to the dialog.
    using MessageHandler = std::function<std::int64_t(std::uint32_t, std::uint64_t, std::uint64_t)>;
    void ServeDesktopMessages(MessageHandler handler) { m_desktopMessages = std::move(handler); }
    // Dispatches what was posted to the window for that handler, and nothing else (no input, no
    // timers): for waiting on a peer where no loop may run.
    void DispatchPostedDesktopMessages();

protected:
    virtual bool OnInitDialog() { return true; }
    virtual void OnTimer(int) {}
    // Seen before dispatch; true swallows the message.
    virtual bool PreTranslateMessage(const Msg&) { return false; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    virtual ControlColours OnCtlColor(ui::ControlKind) { return {}; }
    virtual void OnMButtonDown(ui::Point) {}

    void OnCommand(int id, std::function<void()> handler);
    void OnCommand(int id, int code, std::function<void()> handler);
    void OnDeltaPos(int id, std::function<int(const UpDownChange&)> handler);

    // Replaces the template's control id by a control of type T made with args, keeping its
    // id, place, size, visibility, enabled state, tab stop (when T has none of its own), font
    // and text.
    template <class T, class... Args>
    T* Attach(int id, Args&&... args) {
        auto control = std::make_unique<T>(std::forward<Args>(args)..., this);
        if constexpr (requires(std::uint32_t style) { control->SetStyle(style); })
            control->SetStyle(TemplateStyleOf(id));
        T* attached = control.get();
        Replace(id, std::move(control));
        return attached;
    }

private:
    friend class DialogAccess;
    void CreateControls();
    void Replace(int id, std::unique_ptr<Window> control);
    int DispatchDeltaPos(int id, const UpDownChange& change);
    void Guarded(const std::function<void()>& work);
    bool PreTranslate(const void* message);
    std::optional<ui::ControlKind> KindOf(WindowHandle control) const;

    ui::DialogTemplate m_template;
    ports::MessageBox& m_boxes;
    std::unique_ptr<ports::TimerHost> m_ownTimers;
    ports::TimerHost* m_timers;
    std::map<int, std::unique_ptr<Window>> m_controls;
    std::map<std::pair<int, int>, std::function<void()>> m_commands;
    std::map<int, std::function<int(const UpDownChange&)>> m_deltaPos;
    MessageHandler m_desktopMessages;
    std::vector<HFONT__*> m_fonts;
    Window* m_owner = nullptr;
    WindowHandle m_focus = nullptr;  // the focus control while the window is inactive
    bool m_created = false;
    bool m_modal = false;
    bool m_ended = false;
    int m_result = 0;
    int m_background = 0;
};

}  // namespace ui
