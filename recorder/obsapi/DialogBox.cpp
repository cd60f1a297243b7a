/*
 * Runs plug-in dialogs without a screen. OBSDialogBox builds a window from the module's template,
 * sends WM_INITDIALOG to the plug-in's procedure, then feeds it clicks from either a presenter or
 * a prepared script. The procedure works on the same window through the functions at the end, and
 * EndDialog marks it finished by setting endedWith, which the loop checks before each event. The
 * final state is copied to the host's lastDialog, because the window is a local that dies on
 * return.
 */
#include <string>

#include "recorder/obsapi/DialogWindow.h"
#include "recorder/obsapi/HostState.h"
#include "recorder/obsapi/OBSApi.h"

namespace {

using obs_host::DialogEvent;
using obs_host::detail::Arg;
using obs_host::detail::Args;
using obs_host::detail::Log;
using obs_host::detail::State;
using obs_host::detail::Trace;

const DialogTemplate* FindTemplate(HINSTANCE module, int templateId) {
    if (!module) return nullptr;
    for (std::size_t i = 0; i < module->dialogCount; ++i)
        if (module->dialogs[i].id == templateId) return &module->dialogs[i];
    return nullptr;
}

// Copies the template's texts into the window, so LocalizeWindow can replace them without touching
// the module's data.
DialogWindow Build(const DialogTemplate& source) {
    DialogWindow window;
    window.templateId = source.id;
    window.caption = source.caption ? source.caption : L"";
    for (std::size_t i = 0; i < source.controlCount; ++i) {
        const DialogControl& control = source.controls[i];
        window.controls.push_back({control.id, control.kind, control.text ? control.text : L""});
    }
    return window;
}

// Applies one event and notifies the procedure. Check and Uncheck work only on an auto check box
// and send nothing when it already has that state; Press sends the click without altering any
// check.
void Click(DialogWindow& window, DLGPROC procedure, const DialogEvent& event) {
    DialogWindow::Control* control = window.FindControl(event.controlId);
    if (!control) {
        Log("warning: dialog " + std::to_string(window.templateId) + " has no control " +
            std::to_string(event.controlId) + "; scripted event skipped");
        return;
    }
    if (event.kind != DialogEvent::Kind::Press) {
        const bool wanted = event.kind == DialogEvent::Kind::Check;
        if (control->kind != ControlKind::AutoCheckBox || control->checked == wanted) return;
        // Set before the procedure runs, so that IsDlgButtonChecked gives the new state inside its
        // WM_COMMAND handler.
        control->checked = wanted;
    }
    procedure(&window, WM_COMMAND, MakeWParam(static_cast<unsigned>(event.controlId), BN_CLICKED), 0);
}

// The dialog as a presenter sees and clicks it.
class Live : public obs_host::LiveDialog {
public:
    // Holds references to OBSDialogBox's locals and the template, so a presenter must not keep
    // this object after it returns.
    Live(DialogWindow& window, const DialogTemplate& source, DLGPROC procedure)
        : m_window(window), m_source(source), m_procedure(procedure) {}
    std::wstring Caption() const override { return m_window.caption; }
    int Width() const override { return m_source.width; }
    int Height() const override { return m_source.height; }
    // Returns copies; after a click, which may change texts or checks, a presenter has to ask
    // again.
    std::vector<Control> Controls() const override {
        std::vector<Control> controls;
        for (const auto& control : m_window.controls)
            controls.push_back({control.id, control.kind, control.text, control.checked});
        return controls;
    }
    void Click(int controlId) override {
        if (m_window.endedWith) return;
        const DialogWindow::Control* control = m_window.FindControl(controlId);
        // A click on a check box becomes the event for the opposite of its present state. An
        // unknown id stays a Press and reaches the free Click, which logs it.
        auto kind = DialogEvent::Kind::Press;
        if (control && control->kind == ControlKind::AutoCheckBox)
            kind = control->checked ? DialogEvent::Kind::Uncheck : DialogEvent::Kind::Check;
        ::Click(m_window, m_procedure, {kind, controlId});
    }
    std::optional<INT_PTR> Result() const override { return m_window.endedWith; }

private:
    DialogWindow& m_window;
    const DialogTemplate& m_source;
    DLGPROC m_procedure;
};

obs_host::DialogRecord Record(const DialogWindow& window, INT_PTR result) {
    obs_host::DialogRecord record;
    record.templateId = window.templateId;
    record.caption = window.caption;
    for (const auto& control : window.controls) record.controls.push_back({control.id, control.text, control.checked});
    record.result = result;
    return record;
}

}  // namespace

INT_PTR OBSDialogBox(HINSTANCE module, int templateId, HWND parent, DLGPROC procedure, LPARAM param) {
    Trace("OBSDialogBox", std::string(module ? "module" : "null") + ", " + Arg(templateId) + ", " +
                              (parent ? "window" : "null") + ", " + Arg(static_cast<long>(param)));
    // The script is taken before anything can fail or run, so a dialog that cannot be shown still
    // uses it up, and a dialog opened from inside the procedure does not replay it. The clear is
    // needed because a moved-from vector has unspecified contents.
    std::vector<DialogEvent> events = std::move(State().nextDialog);
    State().nextDialog.clear();

    const DialogTemplate* source = FindTemplate(module, templateId);
    if (!source || !procedure) {
        // This path leaves lastDialog as it was.
        Log("warning: dialog " + std::to_string(templateId) + " cannot be shown: the module has no such template");
        return -1;
    }
    DialogWindow window = Build(*source);
    procedure(&window, WM_INITDIALOG, 0, param);
    // A script takes precedence: the presenter runs only when no events were prepared.
    if (State().presenter && events.empty()) {
        Live live(window, *source, procedure);
        State().presenter(live);
    }
    for (const DialogEvent& event : events) {
        if (window.endedWith) break;
        Click(window, procedure, event);
    }
    // A dialog still open gets one Cancel click, like a user dismissing it. If the procedure
    // ignores that too, the result is forced to -1, so endedWith has a value when it is read
    // below.
    if (!window.endedWith) procedure(&window, WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0);
    if (!window.endedWith) {
        Log("warning: dialog " + std::to_string(templateId) + " stayed open after its script; closed with -1");
        window.endedWith = -1;
    }
    State().lastDialog = Record(window, *window.endedWith);
    return *window.endedWith;
}

// Changes the state without notifying the procedure; a value other than BST_CHECKED unchecks the
// control.
void CheckDlgButton(HWND dialog, int id, UINT check) {
    Trace("CheckDlgButton", Args(id, check));
    if (!dialog) return;
    if (DialogWindow::Control* control = dialog->FindControl(id)) control->checked = check == BST_CHECKED;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    DialogWindow::Control* control = dialog ? dialog->FindControl(id) : nullptr;
    const UINT state = control && control->checked ? BST_CHECKED : BST_UNCHECKED;
    Trace("IsDlgButtonChecked", Args(id), Arg(state));
    return state;
}

void EndDialog(HWND dialog, INT_PTR result) {
    Trace("EndDialog", Args(static_cast<long>(result)));
    // The first result stands: a second EndDialog is traced but changes nothing.
    if (dialog && !dialog->endedWith) dialog->endedWith = result;
}

void LocalizeWindow(HWND window, LocaleStringLookup* table) {
    Trace("LocalizeWindow", std::string(window ? "dialog" : "null") + ", " + (table ? "table" : "null"));
    if (!window || !table) return;
    // Uses Find and not LookupString, which would trace each text and add unknown ones to the
    // table's list of missing keys.
    auto translate = [table](std::wstring& text) {
        if (const std::wstring* found = table->Find(text)) text = *found;
    };
    translate(window->caption);
    for (auto& control : window->controls) translate(control.text);
}
