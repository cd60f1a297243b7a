/*
 * Carries the Windows dialog model on a QDialog: controls built from a template and known by
 * number, commands, timers and messages. Create builds the controls once and then runs
 * OnInitDialog; DoModal adds the event loop. Clicks, selection changes, up-down steps and timers
 * reach their handlers through SendCommand, DispatchDeltaPos and DispatchTimer, while keys and
 * left-button mouse events pass eventFilter and PreTranslateMessage before Qt handles them. These
 * paths run inside Guarded, so an exception from a handler ends in a message box. m_controls, the
 * map from number to widget, is what the item functions share.
 */
#include "Dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QPainter>
#include <QWindow>

#include <exception>
#include <set>

#include "Bitmaps.h"
#include "Convert.h"
#include "LinkCtrl.h"
#include "ListBox.h"
#include "QtMessageBox.h"
#include "QtProgressSink.h"
#include "QtTimerHost.h"
#include "TextControl.h"
#include "VirtualKeys.h"

namespace ui {

namespace {

// The text face of every dialog: the template's "MS Shell Dlg" 8 does not exist here, so a
// CJK face of the same pixel height stands in.
QFont DialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("sans-serif")});
    font.setPixelSize(12);
    return font;
}

// Packs as a mouse message's lParam does, x in the low word and y in the high one: (10, 20) gives
// 0x0014000A. The masks keep a negative x from spilling into y.
std::int64_t PackPoint(QPoint point) {
    return static_cast<std::int64_t>((static_cast<std::uint32_t>(point.y() & 0xFFFF) << 16) |
                                     static_cast<std::uint32_t>(point.x() & 0xFFFF));
}

std::u16string ErrorTextOf(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        const QString what = QString::fromUtf8(error.what());
        if (!what.isEmpty()) return what.toStdU16String();
    } catch (...) {
    }
    // Reached for exceptions not derived from std::exception and for those with an empty text.
    return u"发生了未知错误。";
}

}  // namespace

Dialog::Dialog(ui::DialogTemplate dialogTemplate, ports::MessageBox& boxes, ports::TimerHost* timers)
    : QDialog(nullptr), m_template(std::move(dialogTemplate)), m_boxes(boxes), m_timers(timers) {
    // Without a host from outside the dialog makes its own, whose ticks go to DispatchTimer. A
    // host passed in is only pointed to, so it must outlive the dialog's use of it.
    if (!m_timers) {
        m_ownTimers = std::make_unique<QtTimerHost>([this](int id) { DispatchTimer(id); });
        m_timers = m_ownTimers.get();
    }
    // The main window is a top-level window of its own, with a taskbar entry and minimising;
    // the others are dialogs, which the window system keeps out of the taskbar once owned.
    Qt::WindowFlags flags = m_template.appWindow
                                ? Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                      Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                                : Qt::Dialog;
    if (m_template.frame == ui::FrameKind::Popup) flags |= Qt::FramelessWindowHint;
    setWindowFlags(flags);
    setWindowTitle(m_template.caption.empty() ? PROGRAM_CAPTION : ToQt(m_template.caption));
    setFont(DialogFont());
    setFixedSize(ToQt(ui::PixelsOfDialogUnits(m_template.units)));
    // The filter sits on the application, so it sees events bound for child controls before they
    // do. It also sees those of other windows, which eventFilter has to turn away.
    qApp->installEventFilter(this);
}

Dialog::~Dialog() { qApp->removeEventFilter(this); }

void Dialog::Create() {
    if (m_created) return;
    // Set before the work, so a call to Create from within OnInitDialog returns at once instead of
    // building the controls twice.
    m_created = true;
    CreateControls();
    // Runs after CreateControls because handlers look controls up by number. If it throws, the box
    // is shown and creation still counts as done.
    Guarded([this] { OnInitDialog(); });
}

int Dialog::DoModal() {
    Create();
    // OnInitDialog may have ended the dialog with a nonzero result or shown it already; either way
    // no modal loop is started.
    if (result() || !isHidden()) return result();
    // Drawn once before it is shown, so its pictures and fonts are loaded before its loop runs a
    // timer, as a Windows dialog's are (its timers come after its painting): what a timer starts
    // just after the dialog appears never waits behind that loading.
    grab();
    return exec();
}

void Dialog::EndDialog(int result) {
    // A drag under way ends with the dialog, so no later mouse move goes on shifting it.
    m_dragOffset.reset();
    done(result);
}

void Dialog::CreateControls() {
    for (const ui::ControlTemplate& item : m_template.controls) {
        QWidget* control = CreateControl(item);
        control->setGeometry(ToQt(ui::PixelsOfDialogUnits(item.units)));
        control->setVisible(item.visible);
        control->setEnabled(item.enabled);
        // When controls share a number, the map keeps the last one; the earlier ones stay visible
        // as children but cannot be reached by number.
        m_controls[item.id] = control;
        ConnectCommand(item.id, control);
    }
}

QWidget* Dialog::CreateControl(const ui::ControlTemplate& item) {
    using ui::ControlKind;
    const QString text = ToQt(item.text);
    switch (item.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto* button = new QPushButton(text, this);
        // Keeps Qt from choosing a button for Enter by itself; keyPressEvent decides that.
        button->setAutoDefault(false);
        return button;
    }
    case ControlKind::CheckBox: return new QCheckBox(text, this);
    case ControlKind::RadioButton: return new QRadioButton(text, this);
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(text, this);
        if (item.style & ui::ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
        edit->setReadOnly((item.style & ui::ES_READONLY) != 0);
        return edit;
    }
    case ControlKind::ListBox: return new ListBox(item.style, this);
    case ControlKind::UpDown: return new UpDownCtrl(this);
    case ControlKind::Link: {
        auto* link = new LinkCtrl(this);
        link->SetWindowText(item.text);
        return link;
    }
    case ControlKind::Progress: {
        auto* bar = new QProgressBar(this);
        // The range holds until SetProgressRange changes it.
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        return bar;
    }
    // Leaves the switch for the label code below.
    case ControlKind::Static: break;
    }
    auto* label = new QLabel(this);
    // Texts come from the service and from files; markup in them is shown as it is.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    const std::uint32_t align = item.style & 0x3;
    label->setAlignment((align == ui::SS_CENTER ? Qt::AlignHCenter : align == ui::SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft) |
                        ((item.style & ui::SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
    label->setWordWrap(!(item.style & (ui::SS_CENTERIMAGE | 0x4 | 0x8)));
    // Asked once, while the label is built; a later change in what OnCtlColor returns does not
    // reach the label from here.
    const ControlColours colours = OnCtlColor(ui::ControlKind::Static);
    label->setAutoFillBackground(!colours.transparent);
    if (colours.text) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ToQt(*colours.text));
        label->setPalette(palette);
    }
    return label;
}

// Puts a control made elsewhere in the place of the one with the same number, taking over its
// position, state and text. With no such control, it is only entered under the number and
// connected.
void Dialog::Adopt(int id, QWidget* control) {
    QWidget* previous = GetDlgItem(id);
    if (previous) {
        control->setGeometry(previous->geometry());
        // isHidden tells the control's own setting; isVisible would be false for each control
        // while the dialog itself is not yet shown.
        control->setVisible(!previous->isHidden());
        control->setEnabled(previous->isEnabled());
        // A control that already takes focus keeps its own policy.
        if (control->focusPolicy() == Qt::NoFocus) control->setFocusPolicy(previous->focusPolicy());
        SetTextOf(control, TextOf(previous));
        control->stackUnder(previous);
        // Deleted last, since the lines above read from it. Its signal connections go with it, so
        // the number does not send its command twice.
        delete previous;
    }
    m_controls[id] = control;
    ConnectCommand(id, control);
}

void Dialog::ConnectCommand(int id, QWidget* control) {
    // The number is captured, not looked up, so the command keeps the number the control was
    // connected under.
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        connect(button, &QAbstractButton::clicked, this, [this, id] { SendCommand(id); });
    // A list box without LBS_NOTIFY in its style sends no selection command.
    if (auto* list = qobject_cast<ListBox*>(control); list && (list->Style() & ui::LBS_NOTIFY))
        connect(list, &ListBox::UserSelectionChange, this, [this, id] { SendCommand(id, LBN_SELCHANGE); });
    if (auto* upDown = qobject_cast<UpDownCtrl*>(control))
        upDown->SetDeltaPosHandler([this, id](const UpDownChange& change) { return DispatchDeltaPos(id, change); });
}

QWidget* Dialog::GetDlgItem(int id) const {
    auto it = m_controls.find(id);
    // An unknown number gives null, which callers have to test.
    return it == m_controls.end() ? nullptr : it->second.data();
}

void Dialog::SetDlgItemText(int id, std::u16string_view text) { SetTextOf(GetDlgItem(id), ToQt(text)); }

std::u16string Dialog::GetDlgItemText(int id) const { return FromQt(TextOf(GetDlgItem(id))); }

void Dialog::CheckDlgButton(int id, bool checked) {
    auto* button = Item<QAbstractButton>(id);
    // A plain push button cannot be checked and is left alone.
    if (!button || !button->isCheckable()) return;
    // Qt refuses to clear the checked button of an exclusive group; the Windows call does not.
    const bool exclusive = button->autoExclusive();
    // Exclusivity is lifted only for clearing; while checking it stays on, so that Qt clears the
    // other buttons of the group.
    button->setAutoExclusive(exclusive && checked);
    button->setChecked(checked);
    button->setAutoExclusive(exclusive);
}

bool Dialog::IsDlgButtonChecked(int id) const {
    const auto* button = Item<QAbstractButton>(id);
    return button && button->isChecked();
}

void Dialog::GotoDlgCtrl(int id) {
    if (QWidget* control = GetDlgItem(id)) control->setFocus(Qt::OtherFocusReason);
}

bool Dialog::HasFocus(int id) const {
    QWidget* control = GetDlgItem(id);
    // The dialog's own focusWidget also answers while its window is not the active one.
    return control && focusWidget() == control;
}

// Has to come before the dialog is shown, since setParent hides the widget. The flags are passed
// on because without them the dialog would become a child drawn inside its owner.
void Dialog::SetOwner(QWidget* owner) {
    m_owner = owner;
    // A parent makes the window transient for its owner: above it, without a taskbar entry.
    setParent(owner, windowFlags());
}

void Dialog::CenterWindow() {
    QRect area;
    // Centres on the owner's whole window, even when the owner is a control inside it. Without an
    // owner it uses the primary screen's free area, and without a screen the dialog stays put.
    if (m_owner) area = m_owner->window()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    else return;
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

void Dialog::Minimize() { showMinimized(); }

std::shared_ptr<ports::ProgressSink> Dialog::ProgressSinkOf(int id) const {
    return std::make_shared<QtProgressSink>(Item<QProgressBar>(id));
}

void Dialog::ShowItem(int id, bool shown) {
    QWidget* control = GetDlgItem(id);
    if (!control) return;
    control->setVisible(shown);
    // Repaints the dialog's surface in that area, so the background shows where a control has
    // gone.
    update(control->geometry());
}

void Dialog::EnableItem(int id, bool enabled) {
    if (QWidget* control = GetDlgItem(id)) control->setEnabled(enabled);
}

void Dialog::SetWindowText(std::u16string_view title) { setWindowTitle(ToQt(title)); }

void Dialog::SetIcon(int resource) {
    // Kept for paintEvent, which draws the icon itself while the window is minimised.
    m_icon = resource;
    setWindowIcon(LoadIconResource(resource));
}

void Dialog::SetBackgroundPicture(int resource) {
    m_background = resource;
    update();
}

void Dialog::Invalidate() { update(); }

void Dialog::EndDialogsAbove() {
    // Remembers what was told to close. A window that comes up a second time did not go away, and
    // the loop stops there instead of running forever.
    std::set<QWidget*> closed;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        // Only windows opened above this one are to go, so the loop ends once this dialog is the
        // active modal one.
        if (modal == this || !closed.insert(modal).second) break;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(IDCANCEL);
        else modal->close();
    }
}

void Dialog::paintEvent(QPaintEvent*) {
    if (isMinimized() && m_icon != 0) {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        const QSize size(32, 32);
        // Half the size off the centre puts the icon in the middle: in a 100 by 100 window it
        // starts near (34, 34).
        LoadIconResource(m_icon).paint(&painter, QRect(rect().center() - QPoint(size.width() / 2, size.height() / 2), size));
        return;
    }
    if (m_background == 0) return;
    const QPixmap picture = LoadBitmapResource(m_background);
    // A missing picture leaves the ordinary background.
    if (picture.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretches the picture to the whole window without keeping its proportions.
    painter.drawPixmap(rect(), picture, picture.rect());
}

std::optional<ui::Size> PrimaryScreenPixels() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    // Qt reports the size in scaled units: 1280 by 720 at a ratio of 1.5 is 1920 by 1080 on the
    // screen.
    const QSize physical = screen->size() * screen->devicePixelRatio();
    return ui::Size{physical.width(), physical.height()};
}

void Dialog::SetProgress(int id, int percent) {
    if (auto* bar = Item<QProgressBar>(id)) bar->setValue(percent);
}

void Dialog::SetProgressRange(int id, int lower, int upper) {
    if (auto* bar = Item<QProgressBar>(id)) bar->setRange(lower, upper);
}

void Dialog::SetProgressColours(int id, ui::Colour bar, ui::Colour background, ui::Colour frame) {
    auto* progress = Item<QProgressBar>(id);
    if (!progress) return;
    // The arguments follow the places in the style sheet, background, frame, bar, and not the
    // order of the parameters.
    progress->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: 1px solid %2; }"
                                           "QProgressBar::chunk { background: %3; }")
                                .arg(ToQt(background).name(), ToQt(frame).name(), ToQt(bar).name()));
}

void Dialog::SetItemFontPixelSize(int id, int pixels) {
    QWidget* control = GetDlgItem(id);
    if (!control) return;
    QFont font = control->font();
    font.setPixelSize(pixels);
    control->setFont(font);
}

// Maps 0 to invisible and 255 to opaque; 51 gives 0.2.
void Dialog::SetOpacity(std::uint8_t alpha) { setWindowOpacity(alpha / 255.0); }

void Dialog::SetTimer(int id, std::int64_t periodMs) { m_timers->SetTimer(id, periodMs); }

void Dialog::KillTimer(int id) { m_timers->KillTimer(id); }

void Dialog::DispatchTimer(int id) {
    Guarded([this, id] { OnTimer(id); });
}

void Dialog::OnCommand(int id, std::function<void()> handler) { OnCommand(id, BN_CLICKED, std::move(handler)); }

void Dialog::OnCommand(int id, int code, std::function<void()> handler) {
    // A second handler for the same number and code replaces the first.
    m_commands[{id, code}] = std::move(handler);
}

void Dialog::OnDeltaPos(int id, std::function<int(const UpDownChange&)> handler) {
    m_deltaPos[id] = std::move(handler);
}

void Dialog::SendCommand(int id) { SendCommand(id, BN_CLICKED); }

void Dialog::SendCommand(int id, int code) {
    Guarded([this, id, code] {
        // A registered handler takes precedence, so one set for IDOK or IDCANCEL runs instead of
        // OnOK or OnCancel and has to end the dialog itself if it should close. Other codes
        // without a handler stop here, so a selection change never counts as OK.
        auto it = m_commands.find({id, code});
        if (it != m_commands.end()) it->second();
        else if (code != BN_CLICKED) return;
        else if (id == IDOK) OnOK();
        else if (id == IDCANCEL) OnCancel();
    });
}

int Dialog::DispatchDeltaPos(int id, const UpDownChange& change) {
    auto it = m_deltaPos.find(id);
    // Without a handler the answer is 0, which lets the change go ahead.
    if (it == m_deltaPos.end()) return 0;
    // A failing handler is shown and keeps the control where it is.
    int result = 1;
    Guarded([&] { result = it->second(change); });
    return result;
}

void Dialog::Guarded(const std::function<void()>& work) {
    // An exception that reaches a command's boundary is reported in a box and the program
    // carries on, as MFC does; nowhere else.
    try {
        // Nothing is undone when the work throws; whatever it changed before that stays changed.
        work();
    } catch (...) {
        m_boxes.Show(ErrorTextOf(std::current_exception()), ports::MessageBoxButtons::Ok, {});
    }
}

ports::MessageBoxAnswer Dialog::MessageBox(const std::u16string& text, ports::MessageBoxButtons buttons) {
    return m_boxes.Show(text, buttons, {});
}

// Reads the template, so the answer holds even after Adopt has replaced the widget. An unknown
// number gives 0.
std::uint32_t Dialog::TemplateStyleOf(int id) const {
    for (const ui::ControlTemplate& item : m_template.controls)
        if (item.id == id) return item.style;
    return 0;
}

// By default the whole surface is client area; answering Caption for a point makes the window
// draggable there.
HitArea Dialog::OnNcHitTest(ui::Point) { return HitArea::Client; }

void Dialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter presses the push button that has the focus; with the focus anywhere else, or on a
        // button not in m_controls, it means OK.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        for (const auto& [id, control] : m_controls)
            if (focused && control == focused) return SendCommand(id);
        return SendCommand(IDOK);
    }
    // Sent as a command, so a handler for IDCANCEL can take it; QDialog's own key handling is not
    // called.
    case Qt::Key_Escape: return SendCommand(IDCANCEL);
    default: event->ignore();
    }
}

void Dialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        // Controls pass a middle press they ignore on to us; only the surface's counts, and
        // labels let clicks through to the surface.
        const QPoint point = event->position().toPoint();
        QWidget* under = childAt(point);
        if (!under || qobject_cast<QLabel*>(under)) Guarded([&] { OnMButtonDown(FromQt(point)); });
        return;
    }
    if (event->button() != Qt::LeftButton || OnNcHitTest(FromQt(event->position().toPoint())) != HitArea::Caption) {
        QDialog::mousePressEvent(event);
        return;
    }
    // The window system moves the window where it can; elsewhere we move it ourselves.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    // Where the frame was grabbed: a press at (310, 205) on a frame at (300, 200) keeps (10, 5),
    // and moving the mouse to (330, 215) puts the frame at (320, 210).
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void Dialog::mouseMoveEvent(QMouseEvent* event) {
    // The button is tested as well, so an offset left over from a missed release does not drag the
    // window.
    if (m_dragOffset && (event->buttons() & Qt::LeftButton)) move(event->globalPosition().toPoint() - *m_dragOffset);
    else QDialog::mouseMoveEvent(event);
}

void Dialog::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared on the release of whichever button, which ends the drag.
    m_dragOffset.reset();
    QDialog::mouseReleaseEvent(event);
}

// Turns Qt events into messages for PreTranslateMessage. Returning true keeps the event from its
// receiver, false lets it go on.
bool Dialog::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isWidgetType() || widget->window() != this) return false;
    Msg msg;
    msg.target = widget;
    switch (event->type()) {
    case QEvent::KeyPress: {
        // A key the focus widget ignores climbs to its parents; the hook sees it once, at the
        // focus widget, as the Windows message loop does.
        QWidget* focus = QApplication::focusWidget();
        // The focus lies deeper than this widget, so the key has been here before and is only
        // climbing.
        if (focus && focus != widget && widget->isAncestorOf(focus)) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto down = KeyDownOf(key->key(), key->modifiers(), key->nativeScanCode());
        // A key with no message to stand for it goes on to Qt without the hook seeing it.
        if (!down) return false;
        msg.message = down->message;
        msg.wParam = down->virtualKey;
        break;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() != QEvent::MouseMove && mouse->button() != Qt::LeftButton) return false;
        // Only the first receiver, the deepest control under the mouse; parents that get the
        // event passed on do not see it again.
        const QPoint point = mouse->position().toPoint();
        // childAt wants the dialog's coordinates, while the event carries those of its receiver.
        // No child at the point means the dialog itself is the receiver.
        QWidget* under = childAt(widget == this ? point : widget->mapTo(this, point));
        if (widget != (under ? under : this)) return false;
        msg.message = event->type() == QEvent::MouseMove ? WM_MOUSEMOVE
                      : event->type() == QEvent::MouseButtonPress ? WM_LBUTTONDOWN
                                                                  : WM_LBUTTONUP;
        // The point stays in the coordinates of msg.target, not of the dialog.
        msg.lParam = PackPoint(mouse->position().toPoint());
        break;
    }
    default: return false;
    }
    // Stays false if the hook throws, so after the box the event still reaches its control.
    bool swallowed = false;
    Guarded([&] { swallowed = PreTranslateMessage(msg); });
    return swallowed;
}

}  // namespace ui
