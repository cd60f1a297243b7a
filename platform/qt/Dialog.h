#pragma once
#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "DialogTemplate.h"
#include "Messages.h"
#include "platform/ports/MessageBox.h"
#include "platform/ports/TimerHost.h"

namespace qtui {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

enum class HitArea { Client, Caption };

// How a plain label (QLabel made from a Static template item) is coloured.
struct ControlColours {
    bool transparent = false;       // draw the text straight onto the dialog's surface
    std::optional<QColor> text;     // none keeps the palette's text colour
};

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
    Dialog(DialogTemplate dialogTemplate, ports::MessageBox& boxes, ports::TimerHost* timers = nullptr);
    ~Dialog() override;

    // Creates the controls and runs OnInitDialog, once; DoModal does it by itself.
    void Create();
    int DoModal();
    void EndDialog(int result);

    QWidget* GetDlgItem(int id) const;
    template <class T>
    T* Item(int id) const { return qobject_cast<T*>(GetDlgItem(id)); }
    void SetDlgItemText(int id, const QString& text);
    QString GetDlgItemText(int id) const;

    void SetTimer(int id, std::int64_t periodMs);
    void KillTimer(int id);
    // A tick of timer id, as the replaced system's timer message.
    void DispatchTimer(int id);
    // A command of control id, as a click or the Enter and Esc keys send it.
    void SendCommand(int id);

    ports::MessageBoxAnswer MessageBox(const std::u16string& text,
                                       ports::MessageBoxButtons buttons = ports::MessageBoxButtons::Ok);
    // The system's answer for a point of the client area; subclasses may answer Caption
    // to let the window be dragged by its surface.
    virtual HitArea OnNcHitTest(QPoint clientPoint);
    const DialogTemplate& Template() const { return m_template; }
    // The style bits of the template's item id, 0 when there is none.
    std::uint32_t TemplateStyleOf(int id) const;

protected:
    virtual bool OnInitDialog() { return true; }
    virtual void OnTimer(int) {}
    // Seen before dispatch; true swallows the message.
    virtual bool PreTranslateMessage(const Msg&) { return false; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    virtual ControlColours OnCtlColor(ControlKind) { return {}; }

    // Message-map entry: command id runs handler instead of the default (OK, cancel, nothing).
    void OnCommand(int id, std::function<void()> handler);

    // Replaces the template's control id by a control of type T made with args, keeping its
    // id, geometry, visibility, enabled state and text; a button's clicks become command id.
    template <class T, class... Args>
    T* Attach(int id, Args&&... args) {
        auto* control = new T(std::forward<Args>(args)..., this);
        if constexpr (requires(const QString& text) { control->SetWindowText(text); })
            control->SetWindowText(GetDlgItemText(id));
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

private:
    void CreateControls();
    QWidget* CreateControl(const ControlTemplate& item);
    void Adopt(int id, QWidget* control);
    void ConnectCommand(int id, QWidget* control);
    void Guarded(const std::function<void()>& work);

    DialogTemplate m_template;
    ports::MessageBox& m_boxes;
    std::unique_ptr<ports::TimerHost> m_ownTimers;
    ports::TimerHost* m_timers;
    std::map<int, QPointer<QWidget>> m_controls;
    std::map<int, std::function<void()>> m_commands;
    bool m_created = false;
    std::optional<QPoint> m_dragOffset;
};

}  // namespace qtui
